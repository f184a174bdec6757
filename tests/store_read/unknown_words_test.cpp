// A stored word outside its vocabulary fails every read that meets it, naming
// the column and the text; it never turns into a default. A value of the wrong
// stored type is a database error instead.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "store/read.hpp"
#include "store/query.hpp"
#include "store/read/rows.hpp"
#include "store_read/fixture_support.hpp"

namespace tolvik::store::read {
namespace {

using testing::Fixture;
using testing::ItemRow;

// Passes only when the read failed with an UnreadableValue naming exactly this column and stored
// text, and its message is the fixed text with field and value filled in. A success or any other
// error fails with a note of what came back.
template <class T>
::testing::AssertionResult unreadable(const StoreResult<T>& result, const std::string& field,
                                      const std::string& value) {
  if (result) return ::testing::AssertionFailure() << "the read succeeded";
  // get is a member template called on a dependent type, hence the template keyword; it gives null
  // when the error holds another type.
  const auto* error = result.error().template get<UnreadableValue>();
  if (!error) return ::testing::AssertionFailure() << "another error: " << result.error().message();
  if (error->field != field || error->value != value) {
    return ::testing::AssertionFailure() << "unreadable " << error->field << " / " << error->value;
  }
  if (result.error().message() != "库里存着认不出的 " + field + "：" + value) {
    return ::testing::AssertionFailure() << "message " << result.error().message();
  }
  return ::testing::AssertionSuccess();
}

// Checks only that the error is a db::DbError; its message is not compared.
template <class T>
::testing::AssertionResult database_error(const StoreResult<T>& result) {
  if (result) return ::testing::AssertionFailure() << "the read succeeded";
  if (!result.error().template is<db::DbError>()) {
    return ::testing::AssertionFailure() << "another error: " << result.error().message();
  }
  return ::testing::AssertionSuccess();
}

// One bad item row for every record reader: in the inbox with a time (lists,
// today, calendar), in a project, and in the bin on its own. Good rows come
// first, so a failure is never a partial list.
void seed_bad_items(Fixture& db, ItemRow bad) {
  // Called before any insert, so rows carrying words the readers reject can be written.
  db.allow_any_word();
  db.project("prj_p", std::nullopt);
  db.item({.id = "itm_good", .at = "2026-08-01T09:00", .ord = 0});
  db.item({.id = "itm_good_p", .project_id = "prj_p", .at = "2026-08-01", .ord = 0});
  db.item({.id = "itm_good_bin", .deleted_at = "2026-07-30T08:00"});
  // bad is a copy, so each variant edits its own fields. The time 2026-08-02T09:00 lies inside the
  // calendar range but after today, so list_today must still read the row before its rules would
  // drop it.
  bad.at = "2026-08-02T09:00";
  // ord 1 places every bad row after the good row with ord 0 in the same list.
  bad.ord = 1;
  bad.id = "itm_bad";
  db.item(bad);
  bad.id = "itm_bad_p";
  bad.project_id = "prj_p";
  db.item(bad);
  bad.id = "itm_bad_bin";
  // The binned copy is taken back out of the project, so it is reached only through the bin.
  bad.project_id.reset();
  bad.deleted_at = "2026-07-31T08:00";
  db.item(bad);
}

// Every case must fail every record read with the same field and value. Words match exactly, so
// Open fails because of its case. A known reminder rule that lacks its value is also reported as
// an unreadable reminder_rule.
TEST(UnknownWords, FailEveryRecordRead) {
  struct Case {
    const char* what;
    ItemRow bad;
    std::string field;
    std::string value;
  };
  const Case cases[] = {
      {"kind", {.kind = "task"}, "kind", "task"},
      {"item status in another case", {.status = "Open"}, "status", "Open"},
      {"reminder rule", {.reminder_rule = "hourly", .reminder_value = 1}, "reminder_rule", "hourly"},
      {"days without a value", {.reminder_rule = "days_before"}, "reminder_rule", "days_before"},
      {"minutes without a value", {.reminder_rule = "minutes_before"}, "reminder_rule", "minutes_before"},
      // The words are checked kind, then reminder, then status.
      {"kind before the rest", {.kind = "memo", .reminder_rule = "x", .status = "y"}, "kind", "memo"},
      {"reminder before status", {.reminder_rule = "x", .status = "y"}, "reminder_rule", "x"},
  };
  // Each case builds a fresh database, so no bad row carries into the next case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture db;
    seed_bad_items(db, c.bad);
    auto& conn = db.conn();
    EXPECT_TRUE(unreadable(list_items(conn, std::nullopt), c.field, c.value)) << "list_items inbox";
    EXPECT_TRUE(unreadable(list_items(conn, "prj_p"), c.field, c.value)) << "list_items project";
    EXPECT_TRUE(unreadable(all_items(conn), c.field, c.value)) << "all_items";
    EXPECT_TRUE(unreadable(all_items_text(conn, {}), c.field, c.value)) << "all_items_text";
    EXPECT_TRUE(unreadable(get_item(conn, "itm_bad"), c.field, c.value)) << "get_item";
    // The binned row is rejected when fetched by id too, not only through list_trash.
    EXPECT_TRUE(unreadable(get_item(conn, "itm_bad_bin"), c.field, c.value)) << "get_item binned";
    EXPECT_TRUE(unreadable(list_trash(conn), c.field, c.value)) << "list_trash";
    EXPECT_TRUE(unreadable(list_today(conn, "2026-08-01"), c.field, c.value)) << "list_today";
    EXPECT_TRUE(unreadable(list_calendar(conn, "2026-08-01", "2026-08-07"), c.field, c.value)) << "list_calendar";
    // The good record next to it still reads on its own.
    EXPECT_TRUE(get_item(conn, "itm_good")) << "get_item of a good row";
  }
}

// Each block stores one good row and one bad row, and the read fails despite the good row. Status
// words are exact, so lowercase active and the empty string are both refused.
TEST(UnknownWords, FailTheSidebarTagsAndLinks) {
  {
    Fixture db;
    db.allow_any_word();
    db.folder("fld_ok", "Active", 0);
    db.folder("fld_lower", "active", 1);
    EXPECT_TRUE(unreadable(list_sidebar(db.conn()), "status", "active")) << "folder status";
  }
  {
    Fixture db;
    db.allow_any_word();
    db.project("prj_ok", std::nullopt, "Archived", 0);
    db.project("prj_empty", std::nullopt, "", 1);
    EXPECT_TRUE(unreadable(list_sidebar(db.conn()), "status", "")) << "empty project status";
  }
  {
    Fixture db;
    db.allow_any_word();
    db.tag("tag_ok", "a", "blue");
    db.tag("tag_red", "b", "red");
    // blue reads but red does not, so the colour is checked against a vocabulary rather than taken
    // as free text.
    EXPECT_TRUE(unreadable(list_tags(db.conn()), "color", "red"));
  }
  {
    Fixture db;
    db.allow_any_word();
    db.link("lnk_ok", "itm_a", "project", "prj_p", "2026-07-01T08:00");
    db.link("lnk_bad", "itm_a", "item", "itm_b", "2026-07-02T08:00", "Inferred");
    auto& conn = db.conn();
    // The bad link fails the full list and reads from either of its ends. list_item_links on
    // itm_c, which neither link touches, still succeeds.
    EXPECT_TRUE(unreadable(list_links(conn), "provenance", "Inferred")) << "list_links";
    EXPECT_TRUE(unreadable(list_item_links(conn, "itm_a"), "provenance", "Inferred")) << "outgoing";
    EXPECT_TRUE(unreadable(list_item_links(conn, "itm_b"), "provenance", "Inferred")) << "incoming";
    EXPECT_TRUE(unreadable(links_where(conn, LinkEnd::To, "itm_b"), "provenance", "Inferred")) << "links_where";
    EXPECT_TRUE(list_item_links(conn, "itm_c")) << "links that do not touch the bad row";
  }
}

// Reads a project straight from a literal SELECT: ?1 is the project's own status and ?2 is the
// joined folder status in the last column. A bad word in either fails the read. A Trashed folder
// over an Active project yields effective status Trashed.
TEST(UnknownWords, AFolderStatusFailsTheProjectRowsThatJoinIt) {
  Fixture db;
  auto project_row = [&](const std::string& own, const std::string& folder) {
    return query::first<model::Project>(
        db.conn(), "SELECT 'prj_x', 'fld_x', 'n', ?1, 't', 0, 'c', 'u', ?2", project_from_row, own, folder);
  };
  EXPECT_TRUE(unreadable(project_row("Active", "Binned"), "status", "Binned"));
  EXPECT_TRUE(unreadable(project_row("Archived", "archived"), "status", "archived"));
  EXPECT_TRUE(unreadable(project_row("Gone", "Active"), "status", "Gone"));
  auto fine = project_row("Active", "Trashed");
  ASSERT_TRUE(fine);
  // The result wraps an optional row: the first assert checks the read, the second that a row came
  // back.
  ASSERT_TRUE(*fine);
  EXPECT_EQ((*fine)->effective_status, model::ContainerStatus::Trashed);
}

// A column holding the wrong SQLite storage type fails as a db::DbError, never as an
// UnreadableValue. Examples are text in an integer column, a real ord, or a blob where text
// belongs, and this holds even for the kind column.
TEST(StoredTypes, AValueOfTheWrongTypeIsADatabaseError) {
  struct Case {
    const char* what;
    std::string sql;
    std::function<bool(db::Connection&)> read_fails;
  };
  // Item columns, and the tag and attachment tables hydrated into items, must break both all_items
  // and all_items_text.
  auto items_fail = [](db::Connection& conn) {
    return database_error(all_items(conn)) && database_error(all_items_text(conn, {}));
  };
  const Case cases[] = {
      {"text in an integer column", "UPDATE item SET duration = 'long'", items_fail},
      {"a real ord", "UPDATE item SET ord = 1.5", items_fail},
      {"a blob title", "UPDATE item SET title = X'41'", items_fail},
      {"the kind as a blob", "UPDATE item SET kind = X'746F646F'", items_fail},
      {"text where a flag is", "UPDATE item SET starred = 'yes'", items_fail},
      {"attachment size as text", "UPDATE attachment SET size = 'big'", items_fail},
      {"tag id as a blob in item_tag", "UPDATE item_tag SET tag_id = X'00'", items_fail},
      {"folder collapsed as text", "UPDATE folder SET collapsed = 'no'",
       [](db::Connection& conn) { return static_cast<bool>(database_error(list_sidebar(conn))); }},
      {"change from as a blob", "UPDATE change SET from_value = X'00'",
       [](db::Connection& conn) { return static_cast<bool>(database_error(list_changes(conn))); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture db;
    db.allow_any_word();
    // Foreign keys stay off so the corrupting updates, such as a tag_id that names no tag, are not
    // refused before the read runs.
    db.exec("PRAGMA foreign_keys = OFF");
    db.folder("fld_f");
    db.tag("tag_t", "t");
    db.item({.id = "itm_1"});
    db.tag_item("itm_1", "tag_t");
    db.attachment("att_1", "itm_1", "2026-07-01T08:00");
    db.change("chg_1", "item", "itm_1", "2026-07-01T08:00");
    // The read succeeds before the update, so a failure after it comes from the bad value alone.
    ASSERT_TRUE(all_items(db.conn()));
    db.exec(c.sql);
    EXPECT_TRUE(c.read_fails(db.conn()));
  }
}

}  // namespace
}  // namespace tolvik::store::read
