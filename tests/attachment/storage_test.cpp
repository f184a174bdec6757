/*
 * Covers the deletion queue for stored attachment files: sweep works through the rows of
 * attachment_pending_deletion, deletes each file, strikes the rows it managed and reports failures
 * on stderr, while discard_all deletes a given set of paths and strikes only those. The Storage
 * fixture writes files under the data directory, inserts queue rows with a time, and captures
 * console output by stream so exact messages can be checked. Failed deletions stay queued for a
 * later sweep, and database errors come back as DbError.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attachment/attachment_support.hpp"
#include "store/read.hpp"
#include "attachment/storage.hpp"

namespace tolvik::attachment::storage {
namespace {

using namespace attachment::testing;

class Storage : public ::testing::Test {
 protected:
  // A stored file at *data*/attachments/*rel_path*, listed for deletion.
  void queue_file(const std::string& rel_path, const std::string& since) {
    write_file(fx_.attachments() / rel_path, std::string("bytes"));
    fx_.insert_pending(rel_path, since);
  }
  // A directory with content where a file should be: it cannot be deleted as one.
  void queue_undeletable(const std::string& rel_path, const std::string& since) {
    // Deleting a directory that still has content fails, which shows in the log as "Directory not
    // empty".
    write_file(fx_.attachments() / rel_path / "inner.txt", std::string("x"));
    fx_.insert_pending(rel_path, since);
  }
  // Stream 2 is stderr; stream 1 lines are left out here.
  std::vector<std::string> stderr_lines() const {
    std::vector<std::string> out;
    for (const auto& [stream, line] : console_.lines) {
      if (stream == 2) out.push_back(line);
    }
    return out;
  }

  DataDirFixture fx_;
  CapturedConsole console_;
};

TEST_F(Storage, SweepFinishesPendingDeletionsAndCountsEveryEntry) {
  queue_file("att_a/one.pdf", "2026-08-01T09:00:00.000Z");
  queue_undeletable("att_b/two.pdf", "2026-08-01T09:00:01.000Z");
  queue_file("att_c/three.png", "2026-08-01T09:00:02.000Z");

  auto swept = [&] {
    auto conn = fx_.db().conn();
    return sweep(conn.get(), fx_.data_dir());
  }();
  ASSERT_TRUE(swept) << swept.error().message();
  // The count is every entry tried, the failed one included.
  EXPECT_EQ(*swept, 3u);

  EXPECT_EQ(stderr_lines(),
            (std::vector<std::string>{"[tolvik] attachment file not deleted, will retry at next start: "
                                      "att_b/two.pdf: Directory not empty"}));
  EXPECT_EQ(fx_.pending(), (std::vector<std::string>{"att_b/two.pdf"}));
  // Once a file goes, its emptied att_ folder goes too.
  EXPECT_FALSE(std::filesystem::exists(fx_.attachments() / "att_a"));
  EXPECT_FALSE(std::filesystem::exists(fx_.attachments() / "att_c"));
  EXPECT_TRUE(std::filesystem::exists(fx_.attachments() / "att_b/two.pdf/inner.txt"));
}

TEST_F(Storage, APathThatFailedIsRetriedAtTheNextSweep) {
  queue_undeletable("att_b/two.pdf", "2026-08-01T09:00:00.000Z");
  auto conn = fx_.db().conn();
  // value_or(99) turns an error into a number no sweep here returns. After remove_all clears the
  // obstacle, the second sweep still counts the entry and strikes it, and the third finds the
  // queue empty.
  ASSERT_EQ(sweep(conn.get(), fx_.data_dir()).value_or(99), 1u);
  std::filesystem::remove_all(fx_.attachments() / "att_b/two.pdf");
  ASSERT_EQ(sweep(conn.get(), fx_.data_dir()).value_or(99), 1u);
  ASSERT_EQ(sweep(conn.get(), fx_.data_dir()).value_or(99), 0u);
}

TEST_F(Storage, AnEmptyListSweepsNothing) {
  auto conn = fx_.db().conn();
  EXPECT_EQ(sweep(conn.get(), fx_.data_dir()).value_or(99), 0u);
  EXPECT_TRUE(console_.lines.empty());
}

TEST_F(Storage, DiscardAllDeletesFilesAndEmptyFoldersOnly) {
  write_file(fx_.attachments() / "att_a/one.pdf", std::string("1"));
  write_file(fx_.attachments() / "att_b/two.pdf", std::string("2"));
  write_file(fx_.attachments() / "att_b/other.pdf", std::string("3"));
  // att_gone has a queue row but no file; att_z is queued but not handed in.
  for (const char* p : {"att_a/one.pdf", "att_b/two.pdf", "att_gone/three.pdf"}) fx_.insert_pending(p, "t");
  fx_.insert_pending("att_z/kept.pdf", "t");

  const std::vector<std::string> paths = {"att_a/one.pdf", "att_b/two.pdf", "att_gone/three.pdf"};
  auto conn = fx_.db().conn();
  ASSERT_TRUE(discard_all(conn.get(), fx_.data_dir(), paths));

  EXPECT_FALSE(std::filesystem::exists(fx_.attachments() / "att_a"));
  EXPECT_FALSE(std::filesystem::exists(fx_.attachments() / "att_b/two.pdf"));
  EXPECT_TRUE(std::filesystem::exists(fx_.attachments() / "att_b/other.pdf"));  // the folder is not empty
  EXPECT_TRUE(console_.lines.empty());  // a file already gone counts as deleted
  // Only the paths handed in are struck.
  auto left = store::read::pending_deletions(conn.get());
  ASSERT_TRUE(left);
  EXPECT_EQ(*left, (std::vector<std::string>{"att_z/kept.pdf"}));
}

TEST_F(Storage, SweepGoesOldestFirst) {
  queue_undeletable("att_b/x", "2026-08-01T09:00:05.000Z");
  queue_undeletable("att_a/x", "2026-08-01T09:00:09.000Z");
  queue_undeletable("att_c/x", "2026-08-01T09:00:05.000Z");
  auto conn = fx_.db().conn();
  auto listed = store::read::pending_deletions(conn.get());
  ASSERT_TRUE(listed);
  // The two rows with the same time list b before c, and sweep's log lines follow that same order.
  EXPECT_EQ(*listed, (std::vector<std::string>{"att_b/x", "att_c/x", "att_a/x"}));
  ASSERT_TRUE(sweep(conn.get(), fx_.data_dir()));
  ASSERT_EQ(stderr_lines().size(), 3u);
  EXPECT_NE(stderr_lines()[0].find(": att_b/x: "), std::string::npos);
  EXPECT_NE(stderr_lines()[2].find(": att_a/x: "), std::string::npos);
}

TEST_F(Storage, ADatabaseErrorWhileStrikingIsReturned) {
  write_file(fx_.attachments() / "att_a/one.pdf", std::string("1"));
  auto conn = fx_.db().conn();
  ASSERT_TRUE(conn->exec("DROP TABLE attachment_pending_deletion"));
  const std::vector<std::string> paths = {"att_a/one.pdf"};
  auto done = discard_all(conn.get(), fx_.data_dir(), paths);
  ASSERT_FALSE(done);
  EXPECT_TRUE(done.error().is<db::DbError>());
  // discard_all deletes the file before striking the row, so the file is gone even though the call
  // fails.
  EXPECT_FALSE(std::filesystem::exists(fx_.attachments() / "att_a/one.pdf"));  // the file still went

  auto swept = sweep(conn.get(), fx_.data_dir());
  // With the table gone sweep cannot read the queue and returns the error instead of a count.
  ASSERT_FALSE(swept);
  EXPECT_TRUE(swept.error().is<db::DbError>());
}

TEST_F(Storage, StartUpLinesForTheSweep) {
  queue_file("att_a/one.pdf", "t1");
  queue_file("att_b/two.pdf", "t2");
  {
    auto conn = fx_.db().conn();
    sweep_at_start(conn.get(), fx_.data_dir());
    sweep_at_start(conn.get(), fx_.data_dir());  // nothing left: prints nothing
  }
  // Only the first call printed: one stdout line with the count of 2.
  ASSERT_EQ(console_.lines.size(), 1u);
  EXPECT_EQ(console_.lines[0],
            (std::pair<int, std::string>{1, "[tolvik] swept 2 attachment file(s) left from an earlier removal"}));

  console_.lines.clear();
  auto conn = fx_.db().conn();
  ASSERT_TRUE(conn->exec("DROP TABLE attachment_pending_deletion"));
  // The failure is reported on stderr, stream 2, with the database error's text after the fixed
  // prefix.
  sweep_at_start(conn.get(), fx_.data_dir());
  ASSERT_EQ(console_.lines.size(), 1u);
  EXPECT_EQ(console_.lines[0].first, 2);
  EXPECT_TRUE(console_.lines[0].second.starts_with(
      "[tolvik] attachment sweep failed, will retry at next start: 数据库出错：no such table"));
}

TEST_F(Storage, StoredPathOfARow) {
  fx_.insert_item("itm_1");
  fx_.insert_attachment("att_row", "itm_1", "a.pdf", "application/pdf", "att_dir/a.pdf");
  auto conn = fx_.db().conn();
  EXPECT_EQ(store::read::attachment_rel_path(conn.get(), "att_row").value_or(""), "att_dir/a.pdf");
  auto missing = store::read::attachment_rel_path(conn.get(), "att_nope");
  ASSERT_FALSE(missing);
  // An unknown id yields an error whose message ends with that id.
  EXPECT_EQ(missing.error().message(), "找不到附件：att_nope");
}

}  // namespace
}  // namespace tolvik::attachment::storage
