#include <gtest/gtest.h>

#include <atomic>
#include <glib.h>
#include <thread>

#include "shell/display_support.hpp"
#include "shell/main_thread.hpp"
#include "shell/reply.hpp"

namespace tolvik::shell {
namespace {

using testing::spin_until;

class MainThread : public ::testing::Test {
 protected:
  void SetUp() override { main_thread::bind(); }
  void TearDown() override { main_thread::unbind(); }
};

TEST_F(MainThread, WorkFromTheMainThreadRunsAtOnce) {
  bool ran = false;
  auto answer = run_on_main([&] {
    ran = true;
    return 7;
  });
  EXPECT_TRUE(ran);  // before run_on_main returned, without the loop turning
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, 7);
  EXPECT_TRUE(run_on_main([] {}));
}

TEST_F(MainThread, WorkFromAnotherThreadRunsOnTheMainThreadAndAnswers) {
  const auto main_id = std::this_thread::get_id();
  std::atomic<bool> finished{false};
  std::expected<std::thread::id, std::string> seen;
  std::thread worker([&] {
    seen = run_on_main([] { return std::this_thread::get_id(); });
    finished = true;
  });
  ASSERT_TRUE(spin_until([&] { return finished.load(); }));
  worker.join();
  ASSERT_TRUE(seen);
  EXPECT_EQ(*seen, main_id);
}

TEST_F(MainThread, OnMainThreadFlattensWorkErrors) {
  std::expected<int, std::string> failed;
  std::atomic<bool> finished{false};
  std::thread worker([&] {
    failed = on_main_thread([]() -> std::expected<int, std::string> { return std::unexpected("no panel"); });
    finished = true;
  });
  ASSERT_TRUE(spin_until([&] { return finished.load(); }));
  worker.join();
  EXPECT_EQ(failed.error(), "no panel");
}

TEST_F(MainThread, DroppedWorkAnswersThatTheMainThreadDidNotAnswer) {
  std::expected<int, std::string> answer = 0;
  std::thread worker([&] { answer = on_main_thread([]() -> std::expected<int, std::string> { return 1; }); });
  // Wait, without dispatching, until the work is queued; then drop it the
  // way a closing shell does.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!g_main_context_pending(nullptr) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  main_thread::unbind();
  worker.join();
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), kNoAnswerText);
}

TEST_F(MainThread, RefusedWithoutAMainThread) {
  main_thread::unbind();
  std::expected<int, std::string> answer;
  std::thread([&] { answer = on_main_thread([]() -> std::expected<int, std::string> { return 1; }); }).join();
  EXPECT_EQ(answer.error(), "the shell is not running");
}

TEST(OneSlot, AnswerOrClosed) {
  {
    auto [tx, rx] = make_one_slot<int>();
    std::thread([tx = std::move(tx)]() mutable { tx.send(3); }).join();
    EXPECT_EQ(rx.receive(), 3);
  }
  {
    auto [tx, rx] = make_one_slot<int>();
    std::thread([tx = std::move(tx)] {}).join();  // sender gone without an answer
    EXPECT_EQ(rx.receive(), std::nullopt);
  }
}

// Records the envelopes a Reply delivers and on which thread.
class RecordingTarget final : public ReplyTarget {
 public:
  struct Log {
    std::vector<std::string> envelopes;
    std::vector<std::thread::id> threads;
  };
  explicit RecordingTarget(std::shared_ptr<Log> log) : log_(std::move(log)) {}
  void deliver(std::string envelope) override {
    log_->envelopes.push_back(std::move(envelope));
    log_->threads.push_back(std::this_thread::get_id());
  }

 private:
  std::shared_ptr<Log> log_;
};

TEST_F(MainThread, ReplyAnswersOnceAndOnTheMainThread) {
  auto log = std::make_shared<RecordingTarget::Log>();
  {
    Reply reply(std::make_unique<RecordingTarget>(log));
    reply.error(R"({"code":"db","message":"busy","retryable":true})");
    reply.ok("1");  // ignored: a reply answers once
    EXPECT_FALSE(reply.pending());
  }
  ASSERT_EQ(log->envelopes.size(), 1u);
  EXPECT_EQ(log->envelopes[0], R"({"error":{"code":"db","message":"busy","retryable":true}})");

  std::thread([reply = Reply(std::make_unique<RecordingTarget>(log))]() mutable { reply.ok("[1]"); }).join();
  ASSERT_TRUE(spin_until([&] { return log->envelopes.size() == 2; }));
  EXPECT_EQ(log->envelopes[1], R"({"ok":[1]})");
  EXPECT_EQ(log->threads[1], std::this_thread::get_id());
}

TEST_F(MainThread, CopiesOfAReplyShareOneAnswer) {
  auto log = std::make_shared<RecordingTarget::Log>();
  Reply reply(std::make_unique<RecordingTarget>(log));
  Reply copy = reply;
  std::thread([copy] { copy.refused("first"); }).join();
  reply.ok("2");
  copy.ok("3");
  ASSERT_TRUE(spin_until([&] { return log->envelopes.size() == 1; }));
  EXPECT_EQ(log->envelopes[0], R"({"refused":"first"})");
  EXPECT_FALSE(reply.pending());
}

TEST_F(MainThread, DroppedReplyRejectsWithPlainText) {
  auto log = std::make_shared<RecordingTarget::Log>();
  { Reply forgotten(std::make_unique<RecordingTarget>(log)); }
  std::thread([reply = Reply(std::make_unique<RecordingTarget>(log))] {}).join();
  Reply moved_over(std::make_unique<RecordingTarget>(log));
  moved_over = Reply(std::make_unique<RecordingTarget>(std::make_shared<RecordingTarget::Log>()));
  {
    Reply first(std::make_unique<RecordingTarget>(log));
    Reply second = first;
    first = moved_over;
    EXPECT_TRUE(second.pending());  // one copy left: no answer yet
  }  // the last copy goes
  ASSERT_TRUE(spin_until([&] { return log->envelopes.size() == 4; }));
  for (const auto& envelope : log->envelopes) {
    EXPECT_EQ(envelope, R"({"refused":"the command ended without an answer"})");
  }
}

}  // namespace
}  // namespace tolvik::shell
