#include "shared/private_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tolvik::shared {

namespace {
std::error_code errno_code() { return {errno, std::generic_category()}; }
}  // namespace

std::error_code create_private_directories(const std::filesystem::path& dir) {
  if (dir.empty()) return {};
  std::filesystem::path so_far;
  for (const auto& part : dir.lexically_normal()) {
    so_far /= part;
    if (part.empty() || part == "/" || part == "." || part == "..") continue;
    if (::mkdir(so_far.c_str(), kPrivateFolderMode) == 0) {
      // The umask may have taken bits from a new folder; it gets exactly these.
      if (::chmod(so_far.c_str(), kPrivateFolderMode) != 0) return errno_code();
      continue;
    }
    if (errno != EEXIST) return errno_code();
    struct stat info {};
    if (::stat(so_far.c_str(), &info) != 0) return errno_code();
    if (!S_ISDIR(info.st_mode)) return std::make_error_code(std::errc::not_a_directory);
  }
  return {};
}

std::error_code create_private_file(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, kPrivateFileMode);
  if (fd < 0) return errno == EEXIST ? std::error_code() : errno_code();
  std::error_code result;
  if (::fchmod(fd, kPrivateFileMode) != 0) result = errno_code();
  ::close(fd);
  return result;
}

}  // namespace tolvik::shared
