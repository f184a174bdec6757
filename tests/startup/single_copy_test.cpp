// One copy per data folder: the claim, the hand-over to the copy that holds
// it, and what a copy that was killed leaves for the next start.
#include "startup/single_copy.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "support/temp_dir.hpp"

namespace tolvik::testing {
namespace {

using namespace std::chrono_literals;
using startup::FolderClaim;

// The claim on `dir`, or none (with the failure) when it cannot be had.
std::optional<FolderClaim> claim_of(const std::filesystem::path& dir) {
  auto claimed = startup::try_claim_folder(dir);
  if (!claimed) {
    ADD_FAILURE() << claimed.error();
    return std::nullopt;
  }
  if (!*claimed) ADD_FAILURE() << "the folder was held already";
  return std::move(*claimed);
}

// What /proc says a process runs, once it has started the program.
std::string program_of(pid_t pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

// Answers later starts on a thread of its own, as the application's main
// loop does, counting the times it was asked to bring its window forward.
class Answerer {
 public:
  explicit Answerer(const FolderClaim& claim) : claim_(claim) {
    EXPECT_EQ(::pipe(stop_), 0);
    thread_ = std::thread([this] {
      pollfd fds[2] = {{claim_.listen_fd(), POLLIN, 0}, {stop_[0], POLLIN, 0}};
      while (::poll(fds, 2, -1) >= 0 && (fds[1].revents & POLLIN) == 0) {
        claim_.answer_waiting([this] { ++forward_; });
      }
    });
  }
  ~Answerer() {
    (void)!::write(stop_[1], "x", 1);
    thread_.join();
    ::close(stop_[0]);
    ::close(stop_[1]);
  }
  int forward() const { return forward_; }

 private:
  const FolderClaim& claim_;
  int stop_[2] = {-1, -1};
  std::atomic<int> forward_{0};
  std::thread thread_;
};

TEST(SingleCopy, TheFolderIsHeldOnceAndOtherFoldersStayFree) {
  TempDir dir;
  std::filesystem::create_directories(dir / "a");
  std::filesystem::create_directories(dir / "b");
  auto a = claim_of(dir / "a");
  ASSERT_TRUE(a);
  EXPECT_GE(a->listen_fd(), 0) << a->socket_error();
  auto again = startup::try_claim_folder(dir / "a");
  ASSERT_TRUE(again) << again.error();
  EXPECT_FALSE(*again) << "a second claim on the same folder";
  auto b = claim_of(dir / "b");
  ASSERT_TRUE(b);
  EXPECT_GE(b->listen_fd(), 0) << b->socket_error();
}

TEST(SingleCopy, TheFolderIsFreeOnceItsClaimGoes) {
  TempDir dir;
  ASSERT_TRUE(claim_of(dir.path()));
  auto second = claim_of(dir.path());
  ASSERT_TRUE(second);
  EXPECT_GE(second->listen_fd(), 0) << second->socket_error();
}

// Folders whose socket path fits the socket address and one that does not.
class HandOver : public ::testing::TestWithParam<int> {};

TEST_P(HandOver, ALaterStartIsAnsweredByTheHolder) {
  TempDir dir;
  auto folder = dir.path() / std::string(GetParam(), 'd');
  std::filesystem::create_directories(folder);
  auto held = claim_of(folder);
  ASSERT_TRUE(held);
  ASSERT_GE(held->listen_fd(), 0) << held->socket_error();
  Answerer answerer(*held);
  for (int start = 1; start <= 2; ++start) {
    auto later = startup::claim_or_hand_over(folder, 30s);
    ASSERT_TRUE(later) << later.error();
    EXPECT_FALSE(*later) << "the later start claimed a held folder";
    EXPECT_EQ(answerer.forward(), start);
  }
}

INSTANTIATE_TEST_SUITE_P(PathLengths, HandOver, ::testing::Values(1, 150));

TEST(SingleCopy, AHolderThatNeverAnswersEndsTheWaitWithAnError) {
  TempDir dir;
  auto held = claim_of(dir.path());
  ASSERT_TRUE(held);
  // Its socket takes the connection, but nothing answers it.
  auto later = startup::claim_or_hand_over(dir.path(), 300ms);
  ASSERT_FALSE(later);
  EXPECT_NE(later.error().find("did not hand over"), std::string::npos) << later.error();
}

// A holder killed outright, while a program it started still runs, leaves
// its lock file and its socket file behind; the next start takes the folder
// and answers the start after it.
TEST(SingleCopy, AKilledHolderStopsNoLaterStart) {
  TempDir dir;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    ::close(ready[0]);
    auto claimed = startup::try_claim_folder(dir.path());
    if (!claimed || !*claimed) ::_exit(1);
    const pid_t child = ::fork();
    if (child == 0) {
      ::execl("/bin/sleep", "sleep", "600", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    (void)!::write(ready[1], &child, sizeof child);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  pid_t child = 0;
  const bool claimed = ::read(ready[0], &child, sizeof child) == static_cast<ssize_t>(sizeof child);
  ::close(ready[0]);
  struct Reaped {
    pid_t pid;
    ~Reaped() {
      if (pid <= 0) return;
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  } holder_gone{holder};
  ASSERT_TRUE(claimed) << "the holder did not claim";
  // Reaped by whoever waits for orphans; killed here, in any case.
  struct Killed {
    pid_t pid;
    ~Killed() { ::kill(pid, SIGKILL); }
  } child_gone{child};
  // Until it runs the program, the forked child still holds the lock.
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (program_of(child) != "sleep" && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
  ASSERT_EQ(program_of(child), "sleep");
  auto while_held = startup::try_claim_folder(dir.path());
  ASSERT_TRUE(while_held) << while_held.error();
  EXPECT_FALSE(*while_held);

  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  holder_gone.pid = 0;
  EXPECT_TRUE(std::filesystem::exists(dir / "tolvik.sock"));
  auto next = claim_of(dir.path());
  ASSERT_TRUE(next);
  ASSERT_GE(next->listen_fd(), 0) << next->socket_error();
  Answerer answerer(*next);
  auto later = startup::claim_or_hand_over(dir.path(), 30s);
  ASSERT_TRUE(later) << later.error();
  EXPECT_FALSE(*later);
  EXPECT_EQ(answerer.forward(), 1);
}

}  // namespace
}  // namespace tolvik::testing
