/*
 * Replaces a file by writing a staged copy beside it and renaming it over the target, and sweeps
 * up copies that a killed install left behind. install_beside holds an exclusive flock on its copy
 * for the copy's whole life. remove_stale_staged_copies removes only copies whose lock it can
 * take. running_executable reads the running program's path from /proc.
 */
#include "update/install.hpp"

#include <fcntl.h>
#include <sys/file.h>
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

// mkstemp's six characters after the prefix.
constexpr std::size_t kStagedSuffixLength = 6;

std::string staged_prefix(const std::filesystem::path& target) {
  // For a target /opt/app/tolvik this gives ".tolvik.update-", so mkstemp starts from
  // /opt/app/.tolvik.update-XXXXXX.
  return "." + target.filename().string() + ".update-";
}

std::filesystem::path folder_of(const std::filesystem::path& target) {
  // A bare file name has an empty parent; "." stands for the working folder, both in the staged
  // path and for the folder fsync.
  return target.parent_path().empty() ? "." : target.parent_path();
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes counts as failure, so the loop cannot spin forever.
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

std::expected<void, std::string> install_beside(const std::filesystem::path& target, std::string_view bytes) {
  struct stat current{};
  mode_t mode = 0755;
  // Only the permission bits are carried over, setuid and sticky included; a target that does not
  // exist yet gets 0755.
  if (::stat(target.c_str(), &current) == 0) mode = current.st_mode & 07777;
  else if (errno != ENOENT) return std::unexpected(failure(target, "reading the running file", errno));

  const std::filesystem::path folder = folder_of(target);
  std::string staged = (folder / (staged_prefix(target) + std::string(kStagedSuffixLength, 'X'))).string();
  int fd = ::mkstemp(staged.data());
  if (fd < 0) return std::unexpected(failure(target, "creating the new file beside it", errno));
  // errno is saved first, because close and unlink can change it.
  auto abandon = [&](std::string_view step) {
    int error = errno;
    ::close(fd);
    ::unlink(staged.c_str());
    return std::unexpected(failure(target, step, error));
  };
  // Held until the copy is renamed or removed; a killed process lets go of
  // it, which is what marks its copy as stale.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return abandon("locking the new file");
  // A sweep may have taken the file between its making and the lock.
  struct stat made{}, named{};
  // If the name no longer points at the opened file, a sweep has removed it. The name is then not
  // unlinked, since it may now belong to another process's copy.
  if (::fstat(fd, &made) != 0 || ::stat(staged.c_str(), &named) != 0 || !same_file(made, named)) {
    ::close(fd);
    return std::unexpected(failure(target, "keeping the new file", ENOENT));
  }
  if (!write_all(fd, bytes)) return abandon("writing the new file");
  if (::fchmod(fd, mode) != 0) return abandon("setting the new file's permissions");
  // The bytes reach the disk before the rename, so a crash never leaves the target's name on a
  // partly written file.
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

StaleCopies remove_stale_staged_copies(const std::filesystem::path& target) {
  StaleCopies result;
  const std::string prefix = staged_prefix(target);
  const std::filesystem::path folder = folder_of(target);
  std::error_code ec;
  std::filesystem::directory_iterator entries(folder, ec);
  if (ec) {
    result.failures.push_back("could not look for stale update copies in " + folder.string() + ": " + ec.message());
    return result;
  }
  // Stepped with an error code: a folder that changes under the walk ends
  // it quietly rather than by an exception.
  for (; entries != std::filesystem::directory_iterator(); entries.increment(ec)) {
    const std::filesystem::path& found = entries->path();
    const std::string name = found.filename().string();
    if (!name.starts_with(prefix) || name.size() != prefix.size() + kStagedSuffixLength) continue;
    const std::string path = found.string();
    // Opened without following a link, so only a file of our own making goes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    // A symlink fails to open under O_NOFOLLOW and is skipped. O_NONBLOCK keeps a FIFO from
    // blocking the open, and S_ISREG then rejects it.
    if (fd < 0) continue;
    struct stat opened{}, named{};
    // The lock is free only when no install holds the copy. lstat then checks that the name still
    // names the opened file and not one swapped in meanwhile.
    const bool stale = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                       ::lstat(path.c_str(), &named) == 0 && same_file(opened, named);
    if (stale) {
      if (::unlink(path.c_str()) == 0) {
        ++result.removed;
      } else {
        result.failures.push_back("could not remove the stale update copy " + path + ": " + std::strerror(errno));
      }
    }
    ::close(fd);
  }
  return result;
}

std::expected<std::filesystem::path, std::string> running_executable() {
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::unexpected("could not find the running program: " + ec.message());
  std::string text = path.string();
  constexpr std::string_view kReplaced = " (deleted)";
  // Once the running file has been renamed over, the link reads like "/usr/bin/tolvik (deleted)",
  // and cutting the suffix gives "/usr/bin/tolvik".
  if (text.ends_with(kReplaced)) text.resize(text.size() - kReplaced.size());
  return std::filesystem::path(text);
}

}  // namespace tolvik::update
