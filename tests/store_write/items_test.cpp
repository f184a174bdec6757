/*
 * Exercises the item writers of store::write against a freshly migrated database from WriteDb,
 * checking results by reading rows back as "|"-joined text. create_item is covered for its stored
 * columns, body-mention links, history row, list position, input refusals, reminder follow-up
 * moments and renumbering. sync_body_links is covered for replacing inferred links, purge_item for
 * removing a record with its dependants, load_item_row for reading stored words, and reorder_items
 * for rewriting positions. Refusal cases compare a whole-database snapshot before and after, to
 * prove nothing was written.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <regex>

#include "store/write.hpp"
#include "store_write/write_fixture.hpp"

namespace tolvik::store::write {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using tolvik::testing::message_of;
using tolvik::testing::WriteDb;

// Passed as the write moment; it reappears verbatim in created_at, updated_at, link created_at and
// history at, so expected rows can spell it out.
constexpr const char* kNow = "2026-08-01T09:30";

// Builds an item with only a title set, leaving every other field at NewItem's defaults, so each
// test changes just what it checks.
NewItem todo(std::string title) {
  NewItem item;
  item.title = std::move(title);
  return item;
}

TEST(CreateItem, WritesTheRowItsLinkAndOneHistoryRow) {
  WriteDb db;
  db.project("prj_a", "A");
  db.person("psn_p", "Pat");
  NewItem item;
  item.project_id = "prj_a";
  item.kind = model::ItemKind::Event;
  item.title = "Standup";
  item.body = "with tolvik://person/psn_p";
  item.at = "2026-08-03T10:00";
  item.duration = 30;
  item.rrule = "FREQ=DAILY";
  item.reminder = model::Reminder::minutes_before(15);

  auto id = create_item(db.conn(), item, kNow);
  ASSERT_TRUE(id) << id.error().message();
  EXPECT_EQ(id->size(), 36u);
  EXPECT_TRUE(id->starts_with("itm_"));
  // follow_up_at is at minus the reminder: 10:00 less 15 minutes gives 09:45, stored with seconds
  // while at keeps its given form. An event starts scheduled, unstarred, at ord 0 as the first of
  // its project's list, and not deleted.
  EXPECT_EQ(db.value("SELECT project_id, kind, title, body, at, duration, rrule, reminder_rule, reminder_value, "
                     "follow_up_at, status, starred, ord, created_at, updated_at, deleted_at, deleted_with_parent "
                     "FROM item"),
            "prj_a|event|Standup|with tolvik://person/psn_p|2026-08-03T10:00|30|FREQ=DAILY|minutes_before|15|"
            "2026-08-03T09:45:00|scheduled|0|0|2026-08-01T09:30|2026-08-01T09:30|NULL|0");
  // Comparing from_id with the new id inside the query yields 1, so the expected text need not
  // know the generated id.
  EXPECT_EQ(db.value("SELECT from_kind, from_id = '" + *id + "', to_kind, to_id, kind, provenance, created_at "
                     "FROM object_link"),
            "item|1|person|psn_p|mentions|inferred|2026-08-01T09:30");
  // History rows read field|from|to|at; a creation has no from value and records the title as its
  // to value.
  EXPECT_THAT(db.history(*id), ElementsAre("created|NULL|Standup|2026-08-01T09:30"));
  EXPECT_EQ(db.value("SELECT target_kind FROM change"), "item");
}

// The database is shared across kinds, so each check selects by the new id.
TEST(CreateItem, StartsEachKindInItsStatusUnstarred) {
  WriteDb db;
  for (auto [kind, status] : {std::pair{model::ItemKind::Todo, "open"}, std::pair{model::ItemKind::Note, "open"},
                              std::pair{model::ItemKind::Event, "scheduled"}}) {
    NewItem item = todo("x");
    item.kind = kind;
    auto id = create_item(db.conn(), item, kNow);
    ASSERT_TRUE(id);
    EXPECT_EQ(db.value("SELECT status, starred FROM item WHERE id = '" + *id + "'"), std::string(status) + "|0");
  }
}

// Each case pairs a reminder and an at with the stored rule, value and follow-up. on_due copies at
// unchanged; minutes_before on a bare date keeps its rule and value but stores no follow-up;
// days_before(2) from 2026-08-03 gives 2026-08-01, keeping the date form; with no at, the rule and
// value are still stored but the follow-up is NULL.
TEST(CreateItem, StoresEachReminderAsItsRuleAndValue) {
  WriteDb db;
  struct Case {
    std::optional<model::Reminder> reminder;
    std::optional<std::string> at;
    std::string stored;  // reminder_rule|reminder_value|follow_up_at
  } cases[] = {
      {std::nullopt, "2026-08-03T10:00", "NULL|NULL|NULL"},
      {model::Reminder::on_due(), "2026-08-03T10:00", "on_due|NULL|2026-08-03T10:00"},
      {model::Reminder::minutes_before(60), "2026-08-03", "minutes_before|60|NULL"},
      {model::Reminder::days_before(2), "2026-08-03", "days_before|2|2026-08-01"},
      {model::Reminder::days_before(1), std::nullopt, "days_before|1|NULL"},
  };
  for (const auto& c : cases) {
    NewItem item = todo("r");
    item.reminder = c.reminder;
    item.at = c.at;
    auto id = create_item(db.conn(), item, kNow);
    ASSERT_TRUE(id);
    EXPECT_EQ(db.value("SELECT reminder_rule, reminder_value, follow_up_at FROM item WHERE id = '" + *id + "'"),
              c.stored);
  }
}

// A new item without ord goes after the largest ord in its own list, binned records included:
// "one" gets 0, and after it is binned "two" still gets 1. The project list counts separately, so
// "three" gets 0. An explicit ord 40 is kept as given, and "five" then follows it at 41.
TEST(CreateItem, AppendsToItsOwnListCountingBinnedRecords) {
  WriteDb db;
  db.project("prj_a", "A");
  auto first = create_item(db.conn(), todo("one"), kNow);
  ASSERT_TRUE(first);
  db.exec("UPDATE item SET deleted_at = 'T1' WHERE id = '" + *first + "'");
  auto second = create_item(db.conn(), todo("two"), kNow);
  NewItem in_project = todo("three");
  in_project.project_id = "prj_a";
  auto third = create_item(db.conn(), in_project, kNow);
  NewItem placed = todo("four");
  placed.ord = 40;
  auto fourth = create_item(db.conn(), placed, kNow);
  auto fifth = create_item(db.conn(), todo("five"), kNow);
  ASSERT_TRUE(second && third && fourth && fifth);
  EXPECT_THAT(db.rows("SELECT title, ord FROM item ORDER BY rowid"),
              ElementsAre("one|0", "two|1", "three|0", "four|40", "five|41"));
}

// Every case must fail with its message and leave the snapshot unchanged, showing validation runs
// before any statement writes. The cases also fix the order of checks: duration positivity before
// the need for a time, the time before the note-reminder rule, and the prj_ prefix before the
// project's existence.
TEST(CreateItem, RefusesBadInputBeforeWritingAnything) {
  struct Case {
    std::string name;
    NewItem item;
    std::string message;
  };
  auto with = [](auto change) {
    NewItem item = todo("t");
    change(item);
    return item;
  };
  const Case cases[] = {
      {"zero duration", with([](NewItem& i) { i.at = "2026-08-01T09:00", i.duration = 0; }), "时长必须是正数，收到 0"},
      {"negative duration without time", with([](NewItem& i) { i.duration = -5; }), "时长必须是正数，收到 -5"},
      {"duration without time", with([](NewItem& i) { i.duration = 30; }), "没有时间就不能有时长"},
      {"malformed time", with([](NewItem& i) { i.at = "2026-8-1"; }), "时间格式不认识：2026-8-1"},
      {"malformed time with duration", with([](NewItem& i) { i.at = "2026-08-01 09:30", i.duration = 30; }),
       "时间格式不认识：2026-08-01 09:30"},
      {"part of a day on a date", with([](NewItem& i) { i.at = "2026-08-02", i.duration = 90; }),
       "裸日期上的时长只能是整天——「8 月 2 日，时长 30 分钟」没有起点"},
      {"note with a reminder",
       with([](NewItem& i) { i.kind = model::ItemKind::Note, i.reminder = model::Reminder::on_due(); }),
       "笔记 不能有 提醒"},
      {"time checked before the reminder",
       with([](NewItem& i) {
         // The comma operator sets three fields in one expression; the zero duration is reported
         // rather than the note's reminder.
         i.kind = model::ItemKind::Note, i.reminder = model::Reminder::on_due(), i.duration = 0;
       }),
       "时长必须是正数，收到 0"},
      {"folder id as project", with([](NewItem& i) { i.project_id = "fld_a"; }),
       "project_id 只接受 prj_ 开头的 id，收到 fld_a"},
      {"missing project", with([](NewItem& i) { i.project_id = "prj_none"; }), "找不到项目：prj_none"},
  };
  // One database serves all cases; fld_a exists as a folder, so its refusal as a project comes
  // from the prefix check, not from a missing row.
  WriteDb db;
  db.folder("fld_a", "F");
  const std::string before = db.snapshot();
  for (const auto& c : cases) {
    EXPECT_EQ(message_of(create_item(db.conn(), c.item, kNow)), c.message) << c.name;
    EXPECT_EQ(db.snapshot(), before) << c.name;
  }
}

// A follow-up moment must be a time text, years 0001 to 9999: a reminder
// whose amount leads outside them, or does not count in 64-bit minutes at
// all, is refused as the reminder's own out-of-range amount. The edge years
// themselves are stored.
TEST(CreateItem, RefusesAReminderWhoseMomentHasNoTimeText) {
  using model::Reminder;
  // The extremes of int64, used to reach amounts whose conversion to minutes, or whose negation,
  // cannot fit in 64 bits.
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  struct Case {
    const char* at;
    Reminder reminder;
    std::string outcome;  // the stored follow-up, or the refusal
  };
  // Expected refusal text for an amount already written with its unit.
  const auto refused = [](std::string amount) { return "提醒 不能有 超出范围的提前量 " + amount; };
  // Worked edges: 1'100'000 days is about 3011 years, reaching before year 0001 from 2026; 2^60
  // days times 1440 minutes overflows 64 bits; 60 minutes after 9999-12-31T23:30 falls in year
  // 10000. A negative amount moves the moment later, so days_before(-1) from 9999-12-30 gives
  // 9999-12-31 and minutes_before(-59) from 23:00 gives 23:59:00. Bare dates stay dates, while
  // timed values gain seconds.
  const Case cases[] = {
      {"2026-08-01T10:00", Reminder::days_before(1'100'000), refused("1100000 天")},
      {"2026-08-01T10:00", Reminder::days_before(1'000'000'000), refused("1000000000 天")},
      {"2026-08-01T10:00", Reminder::days_before(-1'000'000'000), refused("-1000000000 天")},
      {"2026-08-01", Reminder::days_before(1'000'000'000), refused("1000000000 天")},
      {"2026-12-16T08:00", Reminder::days_before(1LL << 60), refused("1152921504606846976 天")},
      {"2026-12-16", Reminder::days_before(kMin), refused("-9223372036854775808 天")},
      {"2026-08-01T10:00", Reminder::minutes_before(kMax), refused("9223372036854775807 分钟")},
      {"2026-08-01T10:00", Reminder::minutes_before(kMin), refused("-9223372036854775808 分钟")},
      {"2026-08-01T10:00", Reminder::minutes_before(1LL << 62), refused("4611686018427387904 分钟")},
      {"2026-08-01T10:00", Reminder::minutes_before(-(1LL << 62)), refused("-4611686018427387904 分钟")},
      {"2026-08-01T10:00", Reminder::minutes_before(10'000'000'000'000), refused("10000000000000 分钟")},
      {"2026-08-01T10:00", Reminder::minutes_before(-10'000'000'000'000), refused("-10000000000000 分钟")},
      {"9999-12-31T23:30", Reminder::minutes_before(-60), refused("-60 分钟")},
      {"0001-01-01", Reminder::days_before(1), refused("1 天")},
      {"0001-01-01T00:00", Reminder::minutes_before(1), refused("1 分钟")},
      {"0001-01-02T00:00", Reminder::days_before(1), "0001-01-01T00:00:00"},
      {"9999-12-30", Reminder::days_before(-1), "9999-12-31"},
      {"9999-12-31T23:00", Reminder::minutes_before(-59), "9999-12-31T23:59:00"},
  };
  // A fresh database per case lets the unfiltered follow_up_at query see just this item and gives
  // refusals a clean before-snapshot.
  for (const auto& c : cases) {
    WriteDb db;
    const std::string before = db.snapshot();
    NewItem item = todo("t");
    item.at = c.at;
    item.reminder = c.reminder;
    auto made = create_item(db.conn(), item, kNow);
    // A success compares the stored follow-up; a refusal compares the message and checks nothing
    // was written. A case expected to store a moment but refused instead fails on the message
    // comparison.
    if (made) {
      EXPECT_EQ(db.value("SELECT follow_up_at FROM item"), c.outcome) << c.at << " " << c.reminder.amount;
    } else {
      EXPECT_EQ(message_of(made), c.outcome) << c.at << " " << c.reminder.amount;
      EXPECT_EQ(db.snapshot(), before) << c.at << " " << c.reminder.amount;
    }
  }
}

// Seeds the no-project list with INT64 max as its largest ord, which has no successor, so
// create_item renumbers that list from 0 in its current ord order, binned rows included, before
// appending. itm_other lives in prj_a's list and keeps its ord.
TEST(CreateItem, NumbersTheListAfreshWhenTheLargestOrderValueHasNoSuccessor) {
  WriteDb db;
  db.project("prj_a", "A");
  db.item("itm_last", "todo", "last", "ord", "9223372036854775807");
  db.item("itm_low", "todo", "low", "ord", "-5");
  db.item("itm_binned", "todo", "binned", "ord, deleted_at", "3, 'T1'");
  db.item("itm_tie", "todo", "tie", "ord", "3");
  db.item("itm_other", "todo", "other", "project_id, ord", "'prj_a', 9223372036854775807");

  // A failure after the renumbering takes the renumbering back with it.
  const std::string before = db.snapshot();
  // Forcing the item INSERT to fail after the renumbering UPDATEs shows both run in one
  // transaction: the snapshot returns to its seeded state.
  db.fail_on("INSERT", "item");
  EXPECT_EQ(message_of(create_item(db.conn(), todo("refused"), kNow)), "数据库出错：forced failure");
  // Removes the trigger so the following creates succeed.
  db.drop_failures();
  EXPECT_EQ(db.snapshot(), before);

  auto next = create_item(db.conn(), todo("next"), kNow);
  auto after = create_item(db.conn(), todo("after"), kNow);
  ASSERT_TRUE(next && after);
  // -5 becomes 0; the two rows at ord 3 keep their insertion order as 1 and 2; the old maximum
  // becomes 3, and the new items follow at 4 and 5.
  EXPECT_THAT(db.rows("SELECT title, ord FROM item WHERE project_id IS NULL ORDER BY ord"),
              ElementsAre("low|0", "binned|1", "tie|2", "last|3", "next|4", "after|5"));
  EXPECT_EQ(db.value("SELECT ord FROM item WHERE id = 'itm_other'"), "9223372036854775807");
  // Renumbering leaves no history and keeps the records' times.
  EXPECT_EQ(db.value("SELECT count(*) FROM item WHERE updated_at <> 'T0' AND created_at = 'T0'"), "0");
  EXPECT_EQ(db.value("SELECT count(*) FROM change WHERE field <> 'created'"), "0");
}

// Whole days are multiples of 1440 minutes on a bare date; a timed value takes any positive
// length. The last pair is accepted, so the date check goes by shape and does not test month or
// day ranges.
TEST(CreateItem, AcceptsWholeDaysOnADateAndPartsOfADayOnATime) {
  WriteDb db;
  for (auto [at, duration] : {std::pair{"2026-08-02", 1440}, std::pair{"2026-08-02", 2880},
                              std::pair{"2026-08-02T09:00", 90}, std::pair{"2026-13-45", 1440}}) {
    NewItem item = todo("t");
    item.at = at;
    item.duration = duration;
    EXPECT_TRUE(create_item(db.conn(), item, kNow)) << at << " " << duration;
  }
}

// The body names seven targets, yet only three links result. The self reference and the missing
// item and person are skipped, and itm_other, named as both note and event, gets one link whose
// to_kind is item whatever URI word was used. Links are inserted in order of first mention and
// share the write moment.
TEST(SyncBodyLinks, LinksEachExistingTargetOnceAndNeverItself) {
  WriteDb db;
  db.item("itm_self", "todo", "self");
  db.item("itm_other", "todo", "other");
  db.project("prj_a", "A");
  db.person("psn_p", "Pat");
  const std::string body =
      "tolvik://task/itm_self tolvik://note/itm_other tolvik://task/itm_missing tolvik://project/prj_a "
      "tolvik://event/itm_other tolvik://person/psn_p tolvik://person/psn_gone";
  ASSERT_TRUE(sync_body_links(db.conn(), "itm_self", body, kNow));
  EXPECT_THAT(db.rows("SELECT from_id, to_kind, to_id, provenance, created_at FROM object_link ORDER BY rowid"),
              ElementsAre("itm_self|item|itm_other|inferred|2026-08-01T09:30",
                          "itm_self|project|prj_a|inferred|2026-08-01T09:30",
                          "itm_self|person|psn_p|inferred|2026-08-01T09:30"));
  // In the SQL the backslash escapes the underscore, so every id must start with the literal lnk_
  // rather than lnk plus any character.
  EXPECT_THAT(db.rows("SELECT id FROM object_link WHERE id NOT LIKE 'lnk\\_%' ESCAPE '\\'"), IsEmpty());
}

// Syncing replaces only this record's inferred outgoing links: lnk_old to itm_a goes, and a new
// one to itm_b appears at T9. The manual link to psn_p stays, and the body's mention of psn_p adds
// no second link beside it. The incoming lnk_in belongs to another record and is untouched.
TEST(SyncBodyLinks, ReplacesInferredLinksAndKeepsManualOnes) {
  WriteDb db;
  db.item("itm_self", "todo", "self");
  db.item("itm_a", "todo", "a");
  db.item("itm_b", "todo", "b");
  db.person("psn_p", "Pat");
  db.link("lnk_old", "itm_self", "item", "itm_a");
  db.link("lnk_hand", "itm_self", "person", "psn_p", "manual");
  db.link("lnk_in", "itm_b", "item", "itm_self");  // another record's link to this one
  ASSERT_TRUE(sync_body_links(db.conn(), "itm_self", "tolvik://task/itm_b and tolvik://person/psn_p", "T9"));
  EXPECT_THAT(db.rows("SELECT id = 'lnk_hand' OR id = 'lnk_in', from_id, to_id, provenance, created_at "
                      "FROM object_link ORDER BY from_id, to_id"),
              ElementsAre("1|itm_b|itm_self|inferred|T0", "0|itm_self|itm_b|inferred|T9", "1|itm_self|psn_p|manual|T0"));
}

// Purging a binned record deletes its row, its tag and person memberships, its attachments and
// every link to or from it, manual ones included, while another item's tag, attachment and link to
// psn_p remain. It returns the removed attachments' paths and writes a purged history row holding
// the title as the from value.
TEST(PurgeItem, RemovesTheRecordWithEverythingHangingOffIt) {
  WriteDb db;
  db.tag("tag_t", "t");
  db.person("psn_p", "Pat");
  db.item("itm_gone", "todo", "Gone", "deleted_at", "'T1'");
  db.item("itm_keep", "todo", "Keep");
  db.exec("INSERT INTO item_tag VALUES ('itm_gone', 'tag_t'), ('itm_keep', 'tag_t')");
  db.exec("INSERT INTO item_person VALUES ('itm_gone', 'psn_p')");
  db.attachment("att_1", "itm_gone", "att_d1/a.txt");
  db.attachment("att_2", "itm_gone", "att_d2/b.png");
  db.attachment("att_3", "itm_keep", "att_d3/c.txt");
  db.link("lnk_out", "itm_gone", "person", "psn_p");
  db.link("lnk_in", "itm_keep", "item", "itm_gone", "manual");
  db.link("lnk_other", "itm_keep", "person", "psn_p");

  auto paths = purge_item(db.conn(), "itm_gone", kNow);
  ASSERT_TRUE(paths) << paths.error().message();
  EXPECT_THAT(*paths, ElementsAre("att_d1/a.txt", "att_d2/b.png"));
  EXPECT_THAT(db.rows("SELECT id FROM item"), ElementsAre("itm_keep"));
  EXPECT_THAT(db.rows("SELECT item_id FROM item_tag"), ElementsAre("itm_keep"));
  EXPECT_THAT(db.rows("SELECT item_id FROM item_person"), IsEmpty());
  EXPECT_THAT(db.rows("SELECT id FROM attachment"), ElementsAre("att_3"));
  EXPECT_THAT(db.rows("SELECT id FROM object_link"), ElementsAre("lnk_other"));
  EXPECT_THAT(db.history("itm_gone"), ElementsAre("purged|Gone|NULL|2026-08-01T09:30"));
  // Each removed path is also queued for deletion, stamped with a UTC time of millisecond
  // precision rather than the passed kNow.
  auto pending = db.rows("SELECT rel_path, since FROM attachment_pending_deletion ORDER BY rel_path");
  ASSERT_EQ(pending.size(), 2u);
  // Matches path|since, where since has the form YYYY-MM-DDTHH:MM:SS.mmmZ.
  const std::regex utc(R"(att_d\d/\w\.\w+\|\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
  for (const auto& row : pending) EXPECT_TRUE(std::regex_match(row, utc)) << row;
}

// A missing record is refused before any history row is written.
TEST(PurgeItem, MissingRecordIsNotFound) {
  WriteDb db;
  EXPECT_EQ(message_of(purge_item(db.conn(), "itm_none", kNow)), "找不到记录：itm_none");
  EXPECT_THAT(db.rows("SELECT * FROM change"), IsEmpty());
}

// Binned rows load like any other; the stored starred value 3 reads as true, and each stored word
// maps to its model value.
TEST(LoadItemRow, ReadsTheStoredFieldsOfABinnedRecordToo) {
  WriteDb db;
  db.item("itm_a", "event", "Dinner",
          "project_id, body, at, duration, rrule, reminder_rule, reminder_value, status, starred, deleted_at",
          "NULL, 'b', '2026-08-01', 1440, 'FREQ=WEEKLY', 'days_before', 2, 'cancelled', 3, 'T1'");
  auto row = load_item_row(db.conn(), "itm_a");
  ASSERT_TRUE(row) << row.error().message();
  ItemRow expected{model::ItemKind::Event, "Dinner", "b", std::nullopt, "2026-08-01", 1440, "FREQ=WEEKLY",
                   model::Reminder::days_before(2), model::ItemStatus::Cancelled, true};
  EXPECT_EQ(*row, expected);
  // An unknown id is reported as not found rather than as an empty row.
  EXPECT_EQ(message_of(load_item_row(db.conn(), "itm_b")), "找不到记录：itm_b");
}

// A stored word this build does not know fails every write that reads the
// row, names the column and the text, and changes nothing.
TEST(LoadItemRow, UnknownStoredWordsAreUnreadable) {
  // set is a SET clause stored past the CHECK constraints; field and value are what the
  // UnreadableValue must name.
  struct Case {
    std::string set;  // applied to a readable to-do
    std::string field;
    std::string value;
  } cases[] = {
      {"kind = 'task'", "kind", "task"},
      {"status = 'Open'", "status", "Open"},
      {"reminder_rule = 'weekly', reminder_value = 1", "reminder_rule", "weekly"},
      {"reminder_rule = 'days_before', reminder_value = NULL", "reminder_rule", "days_before"},
      {"reminder_rule = 'minutes_before', reminder_value = NULL", "reminder_rule", "minutes_before"},
      // The kind is read first, then the reminder, then the status.
      {"kind = 'memo', status = 'Open'", "kind", "memo"},
      {"reminder_rule = 'x', status = 'Open'", "reminder_rule", "x"},
  };
  // A fresh database per case, with an attachment so a purge would have rows to remove; the
  // snapshot proves it removed none.
  for (const auto& c : cases) {
    WriteDb db;
    db.item("itm_a", "todo", "A");
    db.attachment("att_1", "itm_a", "att_d/a.txt");
    db.store_unchecked("UPDATE item SET " + c.set + " WHERE id = 'itm_a'");
    const std::string before = db.snapshot();

    auto row = load_item_row(db.conn(), "itm_a");
    ASSERT_FALSE(row) << c.set;
    // get returns null when the error holds some other kind, which the next assertion reports
    // together with the message.
    const auto* unreadable = row.error().get<UnreadableValue>();
    ASSERT_NE(unreadable, nullptr) << c.set << ": " << row.error().message();
    EXPECT_EQ(unreadable->field, c.field) << c.set;
    EXPECT_EQ(unreadable->value, c.value) << c.set;
    EXPECT_EQ(row.error().message(), "库里存着认不出的 " + c.field + "：" + c.value);

    // purge_item reads the row first, so the same unreadable word stops it before anything is
    // deleted.
    auto purged = purge_item(db.conn(), "itm_a", kNow);
    ASSERT_FALSE(purged) << c.set;
    EXPECT_TRUE(purged.error().is<UnreadableValue>()) << c.set;
    EXPECT_EQ(db.snapshot(), before) << c.set;
  }
}

// Contrasts with the unreadable cases: a value beside on_due, or beside no rule at all, is
// ignored, while days_before or minutes_before with a NULL value fails.
TEST(LoadItemRow, OnDueIgnoresItsValueAndNoRuleIgnoresAnyValue) {
  WriteDb db;
  db.item("itm_a", "todo", "A", "reminder_rule, reminder_value", "'on_due', 7");
  db.item("itm_b", "todo", "B", "reminder_rule, reminder_value", "NULL, 7");
  auto a = load_item_row(db.conn(), "itm_a");
  auto b = load_item_row(db.conn(), "itm_b");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->reminder, model::Reminder::on_due());
  EXPECT_EQ(b->reminder, std::nullopt);
}

// Each listed id gets its position in the list as ord: itm_c 0, itm_a 2, itm_b 3. The unknown
// itm_none is passed over without error yet still uses up position 1. Kinds do not matter,
// updated_at stays T0 and no history is written.
TEST(ReorderItems, RewritesPositionsOnlyAndPassesOverUnknownIds) {
  WriteDb db;
  db.item("itm_a", "todo", "A", "ord", "5");
  db.item("itm_b", "note", "B", "ord", "6");
  db.item("itm_c", "event", "C", "ord", "7");
  ASSERT_TRUE(reorder_items(db.conn(), {"itm_c", "itm_none", "itm_a", "itm_b"}));
  EXPECT_THAT(db.rows("SELECT id, ord, updated_at FROM item ORDER BY ord"),
              ElementsAre("itm_c|0|T0", "itm_a|2|T0", "itm_b|3|T0"));
  EXPECT_THAT(db.rows("SELECT * FROM change"), IsEmpty());
}

}  // namespace
}  // namespace tolvik::store::write
