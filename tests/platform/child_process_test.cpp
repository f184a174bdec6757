/*
 * Checks run_child, which runs an argument list, writes the given text to the child's input, and
 * returns its output and exit status. A death by signal reports 128 plus the signal number, and a
 * program that cannot start gives the system's error text.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/child_process.hpp"

namespace tolvik::platform {
namespace {

TEST(RunChild, CollectsOutputAndStatusAndFeedsInput) {
  auto echoed = run_child({"/bin/cat"}, "line one\nline two");
  ASSERT_TRUE(echoed) << echoed.error();
  EXPECT_EQ(echoed->status, 0);
  EXPECT_EQ(echoed->out, "line one\nline two");

  auto failed = run_child({"/bin/sh", "-c", "printf partial; exit 3"});
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->status, 3);
  EXPECT_EQ(failed->out, "partial");

  auto killed = run_child({"/bin/sh", "-c", "kill -9 $$"});
  ASSERT_TRUE(killed);
  // kill -9 makes the status 128 + 9 = 137.
  EXPECT_EQ(killed->status, 128 + 9);
}

TEST(RunChild, AProgramThatCannotStartIsAnError) {
  auto missing = run_child({"/nonexistent/tool"});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "No such file or directory");
  // An empty argument list is also an error.
  EXPECT_FALSE(run_child({}));
}

TEST(RunChild, DiscardedOutputIsNotHeldOpenByAProcessLeftBehind) {
  const auto start = std::chrono::steady_clock::now();
  auto done = run_child({"/bin/sh", "-c", "sleep 30 & echo started"}, "", ChildStdout::Discard);
  ASSERT_TRUE(done);
  EXPECT_EQ(done->status, 0);
  EXPECT_EQ(done->out, "");
  // The backgrounded sleep runs for 30 seconds, so returning well under 20 shows that Discard did
  // not wait for it.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << "waited for the process left behind";
}

}  // namespace
}  // namespace tolvik::platform
