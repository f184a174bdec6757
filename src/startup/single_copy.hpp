// One running copy per data folder. The copy that runs holds an exclusive
// lock on "tolvik.lock" in the data folder and listens on the socket
// "tolvik.sock" beside it; a later start on the same folder finds the lock
// taken, connects, and the running copy brings its main window forward and
// says "shown". The kernel drops the lock with the process however it ends,
// and a socket file left behind is replaced by the next copy that takes the
// lock, so a killed copy stops no later start. Both ends check that the
// other runs as the same user.
#pragma once

#include <chrono>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tolvik::startup {

// The data folder, held by this process.
class FolderClaim {
 public:
  FolderClaim(FolderClaim&& other) noexcept;
  FolderClaim& operator=(FolderClaim&& other) noexcept;
  FolderClaim(const FolderClaim&) = delete;
  FolderClaim& operator=(const FolderClaim&) = delete;
  ~FolderClaim();  // lets go of the lock; the socket file goes first

  // Readable when a later start is waiting; -1 when the socket could not be
  // made (the lock is still held: later starts then find no one to hand over to).
  int listen_fd() const { return listen_fd_; }
  // What went wrong making the socket, when listen_fd() is -1.
  const std::string& socket_error() const { return socket_error_; }

  // Answers the starts that are waiting, without blocking: each one that
  // runs as this user gets `bring_forward` run and then "shown"; others are
  // closed unanswered. Answers how many were answered.
  int answer_waiting(const std::function<void()>& bring_forward) const;

 private:
  friend std::expected<std::optional<FolderClaim>, std::string> try_claim_folder(const std::filesystem::path& dir);
  FolderClaim(std::filesystem::path socket_path, int lock_fd) : socket_path_(std::move(socket_path)), lock_fd_(lock_fd) {}

  std::filesystem::path socket_path_;
  int lock_fd_ = -1;
  int listen_fd_ = -1;
  std::string socket_error_;
};

// The claim, or none when another process holds the folder; an error when
// the lock file cannot be opened.
std::expected<std::optional<FolderClaim>, std::string> try_claim_folder(const std::filesystem::path& dir);

// Asks the copy that holds `dir` to bring its main window forward and waits
// up to `wait` for its "shown".
std::expected<void, std::string> ask_running_copy(const std::filesystem::path& dir, std::chrono::milliseconds wait);

// Claims `dir`, or hands over to the copy that holds it: the claim, or none
// once that copy answered. A copy that holds the lock but does not answer
// within `wait` (it may still be starting, or just going) is asked again
// until then; after that the error says why.
std::expected<std::optional<FolderClaim>, std::string> claim_or_hand_over(const std::filesystem::path& dir,
                                                                          std::chrono::milliseconds wait);

}  // namespace tolvik::startup
