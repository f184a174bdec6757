/*
 * Keeps one copy of the program per data folder. try_claim_folder takes an exclusive flock on the
 * lock file and, through listen_beside, opens a nonblocking listening socket beside it.
 * ask_running_copy connects to that socket and waits for the "shown" line, which answer_waiting
 * sends after running its callback. claim_or_hand_over alternates between the two until the lock
 * is taken or the holder answers. A FolderClaim owns both descriptors.
 */
#include "startup/single_copy.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <string_view>
#include <thread>
#include <utility>

namespace tolvik::startup {
namespace {

constexpr const char* kLockName = "tolvik.lock";
constexpr const char* kSocketName = "tolvik.sock";
constexpr std::string_view kShown = "shown\n";

// Reads errno when called, so it has to follow the failing call before anything else can change
// errno.
std::string failed(const std::string& what) { return what + ": " + std::strerror(errno); }

// Owns one descriptor and closes it on destruction or reset; release hands it on without closing,
// as when a lock or listener passes to a FolderClaim.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// A socket address for `dir`/tolvik.sock. A path too long for the address
// is reached through the folder's descriptor, which `dir_fd` keeps open
// while the address is used.
std::expected<sockaddr_un, std::string> socket_address(const std::filesystem::path& dir, Fd& dir_fd) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string path = (dir / kSocketName).string();
  // sun_path must hold the path and its terminating null; a longer path is reached through
  // /proc/self/fd/N, where N is the folder's open descriptor, so the name stays short however deep
  // the folder is.
  if (path.size() >= sizeof address.sun_path) {
    dir_fd.reset(::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (dir_fd.get() < 0) return std::unexpected(failed("could not open " + dir.string()));
    path = "/proc/self/fd/" + std::to_string(dir_fd.get()) + "/" + kSocketName;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

// SO_PEERCRED gives the peer's credentials as of its connect; a failing getsockopt counts as
// another user.
bool same_user(int socket_fd) {
  ucred peer{};
  socklen_t length = sizeof peer;
  return ::getsockopt(socket_fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::getuid();
}

std::expected<int, std::string> listen_beside(const std::filesystem::path& dir) {
  Fd dir_fd;
  auto address = socket_address(dir, dir_fd);
  if (!address) return std::unexpected(address.error());
  // Nonblocking, so accept4 in answer_waiting returns at once when no start is waiting.
  Fd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (listener.get() < 0) return std::unexpected(failed("could not make a socket"));
  // Only the holder of the lock gets here, so a socket file still there was
  // left by a copy that is gone.
  ::unlink(address->sun_path);
  if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0)
    return std::unexpected(failed("could not bind " + (dir / kSocketName).string()));
  ::chmod(address->sun_path, 0600);
  if (::listen(listener.get(), 8) != 0) return std::unexpected(failed("could not listen"));
  return listener.release();
}

}  // namespace

FolderClaim::FolderClaim(FolderClaim&& other) noexcept
    : socket_path_(std::move(other.socket_path_)),
      lock_fd_(std::exchange(other.lock_fd_, -1)),
      listen_fd_(std::exchange(other.listen_fd_, -1)),
      socket_error_(std::move(other.socket_error_)) {}

FolderClaim& FolderClaim::operator=(FolderClaim&& other) noexcept {
  if (this != &other) {
    // Takes this claim's old descriptors, so its destructor at the end of the block removes the
    // old socket file and lets go of the old lock.
    FolderClaim gone(std::move(*this));
    socket_path_ = std::move(other.socket_path_);
    lock_fd_ = std::exchange(other.lock_fd_, -1);
    listen_fd_ = std::exchange(other.listen_fd_, -1);
    socket_error_ = std::move(other.socket_error_);
  }
  return *this;
}

FolderClaim::~FolderClaim() {
  if (listen_fd_ >= 0) {
    // Still holding the lock, so the file is this copy's own.
    ::unlink(socket_path_.c_str());
    ::close(listen_fd_);
  }
  if (lock_fd_ >= 0) ::close(lock_fd_);
}

int FolderClaim::answer_waiting(const std::function<void()>& bring_forward) const {
  int answered = 0;
  if (listen_fd_ < 0) return answered;
  for (;;) {
    // Each pass takes one waiting start; the loop ends when accept4 fails, which on this
    // nonblocking socket happens once the queue is empty.
    Fd peer(::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    if (peer.get() < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return answered;  // none left waiting (or the listener failed)
    }
    // Another user's connection is closed by peer's destructor, unanswered and without running
    // bring_forward.
    if (!same_user(peer.get())) continue;
    // Runs before the send, so a start that reads "shown" knows the window is already forward; a
    // peer gone before the send is not counted.
    bring_forward();
    // A few bytes into a fresh socket's empty buffer: the write does not block.
    if (::send(peer.get(), kShown.data(), kShown.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(kShown.size()))
      ++answered;
  }
}

std::expected<std::optional<FolderClaim>, std::string> try_claim_folder(const std::filesystem::path& dir) {
  const auto lock_path = dir / kLockName;
  // Close-on-exec: a restart lets go of the lock for the new program to
  // take, and no child process keeps it after this one has gone.
  Fd lock(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (lock.get() < 0) return std::unexpected(failed("could not open " + lock_path.string()));
  if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
    // The lock is held elsewhere: no claim and no error, leaving the caller to hand over.
    if (errno == EWOULDBLOCK) return std::optional<FolderClaim>();
    return std::unexpected(failed("could not lock " + lock_path.string()));
  }
  FolderClaim claim(dir / kSocketName, lock.release());
  // A socket that cannot be made still leaves the lock claimed, with the reason kept in
  // socket_error_.
  if (auto listening = listen_beside(dir)) claim.listen_fd_ = *listening;
  else claim.socket_error_ = listening.error();
  return std::optional<FolderClaim>(std::move(claim));
}

std::expected<void, std::string> ask_running_copy(const std::filesystem::path& dir, std::chrono::milliseconds wait) {
  Fd dir_fd;
  auto address = socket_address(dir, dir_fd);
  if (!address) return std::unexpected(address.error());
  Fd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (socket.get() < 0) return std::unexpected(failed("could not make a socket"));
  if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0)
    return std::unexpected(failed("could not reach the running copy"));
  if (!same_user(socket.get())) return std::unexpected(std::string("the running copy's socket belongs to another user"));
  std::string answer;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  // The answer may arrive in pieces; each poll waits only for what is left of `wait`, and once
  // nothing is left the call fails as unanswered.
  while (answer.size() < kShown.size()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd readable{socket.get(), POLLIN, 0};
    const int ready = left.count() > 0 ? ::poll(&readable, 1, static_cast<int>(left.count())) : 0;
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::unexpected(std::string("the running copy did not answer"));
    char buffer[16];
    const ssize_t got = ::recv(socket.get(), buffer, sizeof buffer, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return std::unexpected(std::string("the running copy closed the socket unanswered"));
    answer.append(buffer, static_cast<std::size_t>(got));
  }
  // Anything but exactly the "shown" line, such as extra bytes in the same read, comes back as an
  // error quoting the text.
  if (answer != kShown) return std::unexpected("the running copy answered " + answer);
  return {};
}

std::expected<std::optional<FolderClaim>, std::string> claim_or_hand_over(const std::filesystem::path& dir,
                                                                          std::chrono::milliseconds wait) {
  using namespace std::chrono_literals;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    auto claimed = try_claim_folder(dir);
    if (!claimed) return std::unexpected(claimed.error());
    if (*claimed) return claimed;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // At least 1ms, so the holder is asked once more even when the deadline passed during the
    // claim attempt.
    auto asked = ask_running_copy(dir, std::max(left, 1ms));
    if (asked) return std::optional<FolderClaim>();
    // Checked after asking, so each pass asks once; with wait 2000ms and a holder not yet
    // listening, connects fail at once and the loop retries every 50ms for about two seconds.
    if (std::chrono::steady_clock::now() >= deadline)
      return std::unexpected("another copy holds " + dir.string() + " but did not hand over: " + asked.error());
    // The holder may be binding its socket, or going: ask again shortly.
    std::this_thread::sleep_for(50ms);
  }
}

}  // namespace tolvik::startup
