/*
 * Checks the store's error type: the message each StoreError kind gives, that conversion failures
 * stay database errors, that an unreadable stored word read by a RowReader reaches the caller of a
 * query, id prefix checks, the exists lookup, and the form and ordering of generated ids.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <regex>
#include <set>
#include <thread>

#include "db/migrate.hpp"
#include "store/common.hpp"
#include "store/error.hpp"
#include "store/ids.hpp"
#include "store/query.hpp"
#include "store/row_reader.hpp"
#include "support/temp_dir.hpp"

namespace tolvik::store {
namespace {

using db::DbError;

// Each StoreError kind builds a fixed message from its parts. An UnreadableValue gives an English
// message on its own, but once wrapped in a StoreError it takes the store's own wording.
TEST(StoreError, Messages) {
  // The SQLite text is passed through after the database-error prefix.
  DbError sqlite_error;
  sqlite_error.code = SQLITE_CONSTRAINT;
  sqlite_error.message = "UNIQUE constraint failed: tag.id";
  const std::pair<StoreError, std::string> cases[] = {
      {StoreError::not_found(label::kRecord, "itm_1"), "找不到记录：itm_1"},
      {StoreError(StoreError::WrongPrefix{"fld_1", "project_id", "prj_"}), "project_id 只接受 prj_ 开头的 id，收到 fld_1"},
      {StoreError::not_allowed(label::kNote, label::kReminder), "笔记 不能有 提醒"},
      {StoreError::not_allowed(label::kEvent, label::kStar), "日程 不能有 星标"},
      {StoreError(TimeError::unrecognised("tomorrow")), "时间格式不认识：tomorrow"},
      {StoreError(TimeError::partial_day_on_date()),
       "裸日期上的时长只能是整天——「8 月 2 日，时长 30 分钟」没有起点"},
      {StoreError(TimeError::duration_without_time()), "没有时间就不能有时长"},
      {StoreError(TimeError::non_positive_duration(-5)), "时长必须是正数，收到 -5"},
      {StoreError(sqlite_error), "数据库出错：UNIQUE constraint failed: tag.id"},
      {StoreError(UnreadableValue::make("kind", "task")), "库里存着认不出的 kind：task"},
  };
  for (const auto& [error, message] : cases) EXPECT_EQ(error.message(), message);
  EXPECT_EQ(UnreadableValue::make("color", "red").message(), "unreadable color: red");
}

TEST(StoreError, ConversionFailuresStayDatabaseErrors) {
  // Column 2, the held type and the wanted type are built into the message; the value keeps its
  // conversion flag and stays a DbError inside the StoreError.
  StoreError conversion(DbError::conversion_failure(2, "an integer", "text"));
  ASSERT_TRUE(conversion.is<DbError>());
  EXPECT_TRUE(conversion.get<DbError>()->conversion);
  EXPECT_EQ(conversion.message(), "数据库出错：column 2 holds an integer where text was expected");
}

TEST(StoreError, UnreadableWordFromARowReachesTheCaller) {
  tolvik::testing::TempDir dir;
  auto conn = db::Connection::open_default((dir / "x.db").string());
  // The error names the second row's 'chore', so collect fails as a whole on that row instead of
  // returning the rows it read before it.
  ASSERT_TRUE(conn->exec("CREATE TABLE t (kind TEXT); INSERT INTO t VALUES ('todo'), ('chore')"));
  auto rows = query::collect<model::ItemKind>(*conn, "SELECT kind FROM t", [](const db::Statement& row) {
    RowReader r(row);
    // word notes an unrecognised stored value in the reader, and finish turns that note into the
    // row's error.
    const model::ItemKind kind = r.word(model::read_stored_item_kind(r.text(0)));
    return r.finish(model::ItemKind(kind));
  });
  ASSERT_FALSE(rows);
  ASSERT_TRUE(rows.error().is<UnreadableValue>());
  EXPECT_EQ(*rows.error().get<UnreadableValue>(), UnreadableValue::make("kind", "chore"));
  EXPECT_EQ(rows.error().message(), "库里存着认不出的 kind：chore");
}

TEST(ExpectPrefix, Cases) {
  struct Case {
    const char* id;
    bool ok;
  };
  // Matching is exact and case-sensitive. The bare prefix passes, while upper case, a leading
  // space, a string shorter than the prefix and the empty id all fail.
  const Case cases[] = {{"prj_0193", true}, {"prj_", true}, {"fld_0193", false}, {"", false}, {"pr", false},
                        {"PRJ_0193", false}, {" prj_1", false}};
  for (const auto& c : cases) {
    auto r = expect_prefix("project_id", "prj_", c.id);
    EXPECT_EQ(r.has_value(), c.ok) << c.id;
    if (!c.ok) {
      ASSERT_TRUE(r.error().is<StoreError::WrongPrefix>());
      // The message ends with the id exactly as given, so for the empty id nothing follows the
      // prefix text.
      EXPECT_EQ(r.error().message(), std::string("project_id 只接受 prj_ 开头的 id，收到 ") + c.id);
    }
  }
}

TEST(Exists, AnswersFromTheNamedTable) {
  tolvik::testing::TempDir dir;
  // db::open gives a migrated database, so the tag, person and item tables already exist.
  auto conn = db::open((dir / "tolvik.db").string());
  ASSERT_TRUE(conn);
  ASSERT_TRUE(conn->exec("INSERT INTO tag (id, name, created_at) VALUES ('tag_1', 'x', '2026-01-01T00:00')"));
  EXPECT_TRUE(*exists(*conn, Table::Tag, "tag_1"));
  EXPECT_FALSE(*exists(*conn, Table::Tag, "tag_2"));
  // exists looks only in the table it is given, so the tag id is not found among persons.
  EXPECT_FALSE(*exists(*conn, Table::Person, "tag_1"));
  // An id that looks like SQL is taken as a plain value and matches nothing.
  EXPECT_FALSE(*exists(*conn, Table::Item, "' OR 1=1 --"));
}

TEST(Ids, FormAndUniqueness) {
  // Each id is a prefix and an underscore followed by 32 hex digits laid out as a UUID version 7
  // without dashes: a 7 at the version place and 8, 9, a or b at the variant place, for 36
  // characters in all.
  const std::regex form("^(itm|prj|fld|tag|psn|att|chg|lnk)_[0-9a-f]{12}7[0-9a-f]{3}[89ab][0-9a-f]{15}$");
  std::set<std::string> seen;
  for (auto prefix : {ids::kItem, ids::kProject, ids::kFolder, ids::kTag, ids::kPerson, ids::kAttachment, ids::kChange,
                      ids::kLink}) {
    for (int i = 0; i < 200; ++i) {
      std::string id = ids::make(prefix);
      EXPECT_EQ(id.size(), 36u);
      EXPECT_TRUE(id.starts_with(prefix));
      EXPECT_TRUE(std::regex_match(id, form)) << id;
      // All 1600 ids, 200 for each of the eight prefixes, must differ.
      EXPECT_TRUE(seen.insert(id).second) << id;
    }
  }
}

TEST(Ids, TimeOrderedAcrossMilliseconds) {
  std::string a = ids::make(ids::kItem);
  // The first 12 hex digits are the milliseconds, so later ids sort after.
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  std::string b = ids::make(ids::kItem);
  // Compares the 12 time digits that follow the four-character "itm_"; the 2 ms pause ensures b's
  // milliseconds are larger.
  EXPECT_LT(a.substr(4, 12), b.substr(4, 12));
}

}  // namespace
}  // namespace tolvik::store
