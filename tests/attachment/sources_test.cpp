/*
 * Exercises AllowedSources, the list of outside paths that may be copied in: allow adds or renews
 * entries and permits checks a path against them and against the data directory's attachments
 * folder. The fixture injects a clock that returns now_, so tests move time by changing that
 * field. Expired entries stay stored until the next allow prunes them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "attachment/sources.hpp"

namespace tolvik::attachment {
namespace {

using namespace std::chrono_literals;
using std::filesystem::path;

class AllowedSourcesTest : public ::testing::Test {
 protected:
  // The lambda captures this and reads now_ on each call, so later changes to now_ are seen.
  AllowedSourcesTest() : sources_([this] { return now_; }) {}
  void allow(std::vector<path> paths) { sources_.allow(paths); }
  bool permits(const path& p) const { return sources_.permits(p, data_dir_); }

  // Starts 1000 h after the clock's epoch, leaving room for the test that moves it backwards.
  AllowedSources::Clock::time_point now_{std::chrono::hours(1000)};
  path data_dir_{"/home/p/.local/share/tolvik"};
  AllowedSources sources_;
};

TEST_F(AllowedSourcesTest, AnEntryCountsForUnder600Seconds) {
  allow({"/home/p/a.pdf"});
  EXPECT_TRUE(permits("/home/p/a.pdf"));
  now_ += 599s;
  EXPECT_TRUE(permits("/home/p/a.pdf"));
  now_ += 999ms;
  EXPECT_TRUE(permits("/home/p/a.pdf"));
  // The window is half-open: 599.999 s still permits, 600.000 s does not.
  now_ += 1ms;  // 600 s exactly
  EXPECT_FALSE(permits("/home/p/a.pdf"));
}

TEST_F(AllowedSourcesTest, PathsNeverAllowedAreRefused) {
  EXPECT_FALSE(permits("/home/p/a.pdf"));
  allow({"/home/p/a.pdf"});
  EXPECT_FALSE(permits("/home/p/b.pdf"));
  EXPECT_FALSE(permits("/home/p"));
}

TEST_F(AllowedSourcesTest, AllowingAgainRenewsTheOneEntry) {
  allow({"/home/p/a.pdf"});
  now_ += 300s;
  // A different spelling of the same path renews the existing entry, so its 600 s restart from
  // here.
  allow({"/home/p//a.pdf"});
  EXPECT_EQ(sources_.entry_count(), 1u);
  now_ += 599s;  // 899 s after the first drop, 599 s after the second
  EXPECT_TRUE(permits("/home/p/a.pdf"));
  now_ += 1s;
  EXPECT_FALSE(permits("/home/p/a.pdf"));
}

TEST_F(AllowedSourcesTest, OnlyAllowPrunesExpiredEntries) {
  allow({"/home/p/a.pdf", "/home/p/b.pdf"});
  now_ += 600s;
  EXPECT_FALSE(permits("/home/p/a.pdf"));
  // permits does not prune, so both expired entries are still stored.
  EXPECT_EQ(sources_.entry_count(), 2u);
  allow({"/home/p/c.pdf"});
  EXPECT_EQ(sources_.entry_count(), 1u);
  allow({});
  // An empty allow prunes as well, but c.pdf has not expired yet.
  EXPECT_EQ(sources_.entry_count(), 1u);
  now_ += 600s;
  allow({});
  EXPECT_EQ(sources_.entry_count(), 0u);
}

TEST_F(AllowedSourcesTest, EntriesAreComparedComponentByComponent) {
  allow({"/home/p/./docs//a.pdf"});
  for (const char* same : {"/home/p/docs/a.pdf", "/home//p/docs/./a.pdf", "/home/p/docs/a.pdf/"}) {
    SCOPED_TRACE(same);
    EXPECT_TRUE(permits(same));
  }
  // ".." is not resolved, letter case matters and a relative path differs from an absolute one.
  for (const char* other : {"/home/p/x/../docs/a.pdf", "/home/p/docs/A.pdf", "home/p/docs/a.pdf"}) {
    SCOPED_TRACE(other);
    EXPECT_FALSE(permits(other));
  }
}

TEST_F(AllowedSourcesTest, PathsUnderTheAttachmentsDirectoryAreAlwaysPermitted) {
  for (const char* inside : {"/home/p/.local/share/tolvik/attachments/region-1754000000000.png",
                             "/home/p/.local/share/tolvik//attachments/./att_1/a.pdf"}) {
    SCOPED_TRACE(inside);
    EXPECT_TRUE(permits(inside));
  }
  now_ += 100000s;
  EXPECT_TRUE(permits("/home/p/.local/share/tolvik/attachments/region-1.png"));
  // Such paths need no entry and never expire; checking them adds nothing to the list.
  EXPECT_EQ(sources_.entry_count(), 0u);
}

TEST_F(AllowedSourcesTest, ClimbingOutOfTheAttachmentsDirectoryIsRefused) {
  // Each is refused: ".." is never folded, a sibling whose name only begins with "attachments"
  // does not count, and the data directory itself lies outside the attachments folder.
  for (const char* outside : {"/home/p/.local/share/tolvik/attachments/../tolvik.db",
                              "/home/p/.local/share/tolvik/attachments/att_1/../../../../.ssh/id_ed25519",
                              "/home/p/.local/share/tolvik/attachmentsX/a.png",
                              "/home/p/.local/share/tolvik/tolvik.db"}) {
    SCOPED_TRACE(outside);
    EXPECT_FALSE(permits(outside));
  }
}

TEST_F(AllowedSourcesTest, AClockThatRunsBackwardsCountsAsNoTimePassed) {
  allow({"/home/p/a.pdf"});
  now_ -= 10s;
  EXPECT_TRUE(permits("/home/p/a.pdf"));
}

TEST(AllowedSources, TheRealClockPermitsAFreshDrop) {
  AllowedSources sources;
  const std::vector<std::filesystem::path> dropped{"/tmp/x.pdf"};
  sources.allow(dropped);
  EXPECT_TRUE(sources.permits("/tmp/x.pdf", "/data"));
}

}  // namespace
}  // namespace tolvik::attachment
