#include "attachment/copy.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "shared/private_files.hpp"

namespace tolvik::attachment {

namespace {
constexpr std::size_t kChunk = 256 * 1024;

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now and reports the error close gives (a delayed write error).
  int close() {
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

std::error_code last_error() { return {errno, std::generic_category()}; }

// Reads up to `size` bytes; 0 at the end of the file, -1 with errno set on failure.
ssize_t read_some(int fd, char* data, std::size_t size) {
  while (true) {
    const ssize_t n = ::read(fd, data, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

CopyFailure failure(CopyFailure::Stage stage, std::error_code error) { return {stage, error}; }
}  // namespace

std::expected<std::uint64_t, CopyFailure> copy_into_folder(const std::filesystem::path& source,
                                                           const std::filesystem::path& folder,
                                                           const std::string& name) {
  using Stage = CopyFailure::Stage;
  Fd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return std::unexpected(failure(Stage::Read, last_error()));

  std::vector<char> buffer(kChunk);
  // A directory opens fine and only fails on read: read before creating anything.
  ssize_t n = read_some(in.get(), buffer.data(), buffer.size());
  if (n < 0) return std::unexpected(failure(Stage::Read, last_error()));

  if (auto ec = shared::create_private_directories(folder); ec)
    return std::unexpected(failure(Stage::CreateFolder, ec));

  // The copy is the person's alone, whatever the source's mode or the umask.
  const auto target = folder / name;
  Fd out(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, shared::kPrivateFileMode));
  if (out.get() < 0) return std::unexpected(failure(Stage::Write, last_error()));
  if (::fchmod(out.get(), shared::kPrivateFileMode) != 0) {
    const auto error = last_error();
    out.close();
    std::error_code ignored;
    std::filesystem::remove(target, ignored);
    std::filesystem::remove(folder, ignored);
    return std::unexpected(failure(Stage::Write, error));
  }

  std::uint64_t total = 0;
  while (n > 0) {
    if (!write_all(out.get(), buffer.data(), static_cast<std::size_t>(n))) {
      return std::unexpected(failure(Stage::Write, last_error()));
    }
    total += static_cast<std::uint64_t>(n);
    n = read_some(in.get(), buffer.data(), buffer.size());
    if (n < 0) {
      const auto error = last_error();
      out.close();
      // Reading whole before writing would have left nothing; neither does this.
      std::error_code ignored;
      std::filesystem::remove(target, ignored);
      std::filesystem::remove(folder, ignored);
      return std::unexpected(failure(Stage::Read, error));
    }
  }
  if (const int err = out.close(); err != 0) {
    return std::unexpected(failure(Stage::Write, std::error_code(err, std::generic_category())));
  }
  return total;
}

}  // namespace tolvik::attachment
