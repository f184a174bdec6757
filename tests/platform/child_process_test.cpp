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
  EXPECT_EQ(killed->status, 128 + 9);
}

TEST(RunChild, AProgramThatCannotStartIsAnError) {
  auto missing = run_child({"/nonexistent/tool"});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "No such file or directory");
  EXPECT_FALSE(run_child({}));
}

TEST(RunChild, StandardErrorIsCollectedApartFromTheOutput) {
  auto both = run_child({"/bin/sh", "-c", "echo out; echo 'Error: no display' >&2; exit 1"});
  ASSERT_TRUE(both);
  EXPECT_EQ(both->status, 1);
  EXPECT_EQ(both->out, "out\n");
  EXPECT_EQ(both->err, "Error: no display\n");

  // More than a pipe holds on each stream, the error stream first: reading
  // one stream to its end before the other would wait forever.
  auto large = run_child({"/bin/sh", "-c", "head -c 200000 /dev/zero >&2; head -c 300000 /dev/zero"});
  ASSERT_TRUE(large);
  EXPECT_EQ(large->status, 0);
  EXPECT_EQ(large->err.size(), 200000u);
  EXPECT_EQ(large->out.size(), 300000u);
}

TEST(OneLine, JoinsTrimmedLinesAndCutsLongText) {
  const struct {
    std::string text;
    std::string want;
  } cases[] = {
      {"", ""},
      {"\n  \r\n", ""},
      {"Slop encountered an error:\nError: Failed to open X display: :99\n",
       "Slop encountered an error: Error: Failed to open X display: :99"},
      {"  padded \t\r\n\n\nnext  ", "padded next"},
      {std::string(500, 'x'), std::string(400, 'x') + "…"},
  };
  for (const auto& c : cases) EXPECT_EQ(one_line(c.text), c.want) << c.text;
}

}  // namespace
}  // namespace tolvik::platform
