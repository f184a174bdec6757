#include "update/install.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tolvik::update {
namespace {

std::string failure(const std::filesystem::path& target, std::string_view step, int error) {
  return "could not install the update at " + target.string() + " (" + std::string(step) + "): " +
         std::strerror(error);
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

std::expected<void, std::string> install_beside(const std::filesystem::path& target, std::string_view bytes) {
  struct stat current{};
  mode_t mode = 0755;
  if (::stat(target.c_str(), &current) == 0) mode = current.st_mode & 07777;
  else if (errno != ENOENT) return std::unexpected(failure(target, "reading the running file", errno));

  const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
  std::string staged = (folder / ("." + target.filename().string() + ".update-XXXXXX")).string();
  int fd = ::mkstemp(staged.data());
  if (fd < 0) return std::unexpected(failure(target, "creating the new file beside it", errno));
  auto abandon = [&](std::string_view step) {
    int error = errno;
    ::close(fd);
    ::unlink(staged.c_str());
    return std::unexpected(failure(target, step, error));
  };
  if (!write_all(fd, bytes)) return abandon("writing the new file");
  if (::fchmod(fd, mode) != 0) return abandon("setting the new file's permissions");
  if (::fsync(fd) != 0) return abandon("flushing the new file");
  if (::close(fd) != 0) {
    int error = errno;
    ::unlink(staged.c_str());
    return std::unexpected(failure(target, "closing the new file", error));
  }
  if (::rename(staged.c_str(), target.c_str()) != 0) {
    int error = errno;
    ::unlink(staged.c_str());
    return std::unexpected(failure(target, "renaming the new file into place", error));
  }
  // The rename itself reaches the disk with the folder.
  if (int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY); dir >= 0) {
    (void)::fsync(dir);
    ::close(dir);
  }
  return {};
}

std::expected<std::filesystem::path, std::string> running_executable() {
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::unexpected("could not find the running program: " + ec.message());
  std::string text = path.string();
  constexpr std::string_view kReplaced = " (deleted)";
  if (text.ends_with(kReplaced)) text.resize(text.size() - kReplaced.size());
  return std::filesystem::path(text);
}

}  // namespace tolvik::update
