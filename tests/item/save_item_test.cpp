/*
 * Exercises save_item, which applies one ItemSave to a stored item at a given time text. A save
 * can carry a field patch, full replacement lists of tags and people, and a bin or restore. Each
 * test seeds a WriteDb, calls save_item, and checks the returned message ("<ok>" on success), the
 * item row, the change history and a snapshot of the whole database. The tests pin the order of
 * checks: record existence, duration and time rules, then the kind rules for star, reminder and
 * status, then the project prefix and its existence, then tag and people prefixes. A refusal, or
 * any later failure, must leave the database exactly as before. Writes go fields first, then tags,
 * people and bin state, each logging its own change rows.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "item/application.hpp"
#include "store_write/write_fixture.hpp"

namespace tolvik::item::application {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using model::ItemStatus;
using model::Reminder;
using tolvik::testing::message_of;
using tolvik::testing::WriteDb;

// The time every save below is stamped with. It shows up as updated_at and as the last column of
// each history row; other saves pass texts such as "T2", which are stored as given.
constexpr const char* kNow = "2026-08-01T09:30";

// Wraps a patch as a save that touches no tags or people and leaves the bin state alone.
ItemSave of(ItemPatch patch) {
  ItemSave save;
  save.patch = std::move(patch);
  return save;
}

// A to-do, a note and an event, each with a bare date and no duration unless
// the case says otherwise, plus a project, a folder, tags and people.
void seed(WriteDb& db) {
  db.folder("fld_a", "F");
  db.project("prj_a", "A");
  // prj_bin is seeded in the bin, to show below that a binned project can still be assigned.
  db.project("prj_bin", "Binned", "NULL", 1, "Trashed");
  db.tag("tag_1", "one");
  db.tag("tag_2", "two");
  db.person("psn_1", "Pat");
  // itm_todo has a bare date, no duration and status open, in prj_a. itm_note has a clock time and
  // a 30-minute duration, and itm_event is scheduled. Several refusals rely on exactly these
  // stored values.
  db.item("itm_todo", "todo", "Todo", "project_id, at, status", "'prj_a', '2026-08-02', 'open'");
  db.item("itm_note", "note", "Note", "at, duration", "'2026-08-02T10:00', 30");
  db.item("itm_event", "event", "Event", "at, status", "'2026-08-02T10:00', 'scheduled'");
}

TEST(SaveItem, AnEmptySaveDoesNothingAtAll) {
  WriteDb db;
  seed(db);
  const std::string before = db.snapshot();
  // With a transaction already open, a save that began its own would fail.
  db.exec("BEGIN");
  // An empty save and an empty patch both return ok. This holds even for the missing id itm_none,
  // so emptiness is decided before the record is looked up.
  EXPECT_EQ(message_of(save_item(db.conn(), "itm_todo", ItemSave{}, kNow)), "<ok>");
  EXPECT_EQ(message_of(save_item(db.conn(), "itm_none", of(ItemPatch{}), kNow)), "<ok>");
  db.exec("COMMIT");
  // The snapshot is unchanged: the open transaction committed nothing from either save.
  EXPECT_EQ(db.snapshot(), before);
}

// Each failure names the first rule broken, in the flow's fixed order, and
// leaves the database as it was.
TEST(SaveItem, RefusesInTheFixedOrderWithTheRightMessage) {
  struct Case {
    const char* name;
    const char* id;
    ItemSave save;
    std::string message;
  };
  auto patch = [](auto change) {
    ItemPatch p;
    change(p);
    return of(p);
  };
  // Each case breaks two or more rules where it can, so the message shows which rule is checked
  // first. All cases run against one database, and the snapshot check after each one also proves
  // that no earlier refusal left anything behind.
  const Case cases[] = {
      {"missing record", "itm_none", patch([](ItemPatch& p) { p.title = KeepOrSet<std::string>::set("x"); }),
       "找不到记录：itm_none"},
      {"zero duration before a malformed time", "itm_todo",
       patch([](ItemPatch& p) {
         // "soon" is not a valid time, but the zero duration is reported first.
         p.duration = PatchField<std::int64_t>::set(0);
         p.at = PatchField<std::string>::set("soon");
       }),
       "时长必须是正数，收到 0"},
      {"negative duration", "itm_note", patch([](ItemPatch& p) { p.duration = PatchField<std::int64_t>::set(-30); }),
       "时长必须是正数，收到 -30"},
      {"malformed time", "itm_todo", patch([](ItemPatch& p) { p.at = PatchField<std::string>::set("2026-08-01 09:30"); }),
       "时间格式不认识：2026-08-01 09:30"},
      {"part of a day on the stored date", "itm_todo",
       patch([](ItemPatch& p) { p.duration = PatchField<std::int64_t>::set(30); }),
       "裸日期上的时长只能是整天——「8 月 2 日，时长 30 分钟」没有起点"},
      {"time cleared under a stored duration", "itm_note", patch([](ItemPatch& p) { p.at = PatchField<std::string>::clear(); }),
       "没有时间就不能有时长"},
      {"time rules before kind rules", "itm_event",
       patch([](ItemPatch& p) {
         // Starring an event breaks a kind rule, but the zero duration is a time rule and is
         // reported first.
         p.starred = KeepOrSet<bool>::set(true);
         p.duration = PatchField<std::int64_t>::set(0);
       }),
       "时长必须是正数，收到 0"},
      {"starred event", "itm_event", patch([](ItemPatch& p) { p.starred = KeepOrSet<bool>::set(true); }),
       "日程 不能有 星标"},
      {"star before status", "itm_event",
       patch([](ItemPatch& p) {
         p.starred = KeepOrSet<bool>::set(true);
         p.status = KeepOrSet<ItemStatus>::set(ItemStatus::Done);
       }),
       "日程 不能有 星标"},
      {"note with a reminder", "itm_note",
       patch([](ItemPatch& p) { p.reminder = PatchField<Reminder>::set(Reminder::on_due()); }), "笔记 不能有 提醒"},
      {"reminder before status and project", "itm_note",
       patch([](ItemPatch& p) {
         p.reminder = PatchField<Reminder>::set(Reminder::minutes_before(5));
         p.status = KeepOrSet<ItemStatus>::set(ItemStatus::Done);
         // fld_a would also fail the project prefix, but the reminder rule on a note comes before
         // both status and project.
         p.project = PatchField<std::string>::set("fld_a");
       }),
       "笔记 不能有 提醒"},
      {"status before project", "itm_event",
       patch([](ItemPatch& p) {
         p.status = KeepOrSet<ItemStatus>::set(ItemStatus::Done);
         p.project = PatchField<std::string>::set("fld_a");
       }),
       "日程 不能有 完成"},
      {"folder id as project", "itm_todo", patch([](ItemPatch& p) { p.project = PatchField<std::string>::set("fld_a"); }),
       "project_id 只接受 prj_ 开头的 id，收到 fld_a"},
      {"missing project", "itm_todo", patch([](ItemPatch& p) { p.project = PatchField<std::string>::set("prj_none"); }),
       "找不到项目：prj_none"},
      {"tags checked after the fields, before anything stays", "itm_todo",
       [] {
         // The title change and the bin request pass their checks, but the bad tag prefix refuses
         // the whole save before any of it is written.
         ItemSave s;
         s.patch.title = KeepOrSet<std::string>::set("changed");
         s.tag_ids = std::vector<std::string>{"tag_1", "abc"};
         s.deleted = true;
         return s;
       }(),
       "tag_ids 只接受 tag_ 开头的 id，收到 abc"},
      {"people prefix", "itm_todo",
       [] {
         ItemSave s;
         s.tag_ids = std::vector<std::string>{"tag_1"};
         // The tags pass, so the people prefix is what fails; people are checked after tags.
         s.people_ids = std::vector<std::string>{"tag_2"};
         return s;
       }(),
       "people_ids 只接受 psn_ 开头的 id，收到 tag_2"},
      {"tags of a missing record", "itm_none",
       [] {
         ItemSave s;
         // "abc" would fail the tag prefix, but the missing record is reported first.
         s.tag_ids = std::vector<std::string>{"abc"};
         return s;
       }(),
       "找不到记录：itm_none"},
      {"bin state of a missing record", "itm_none",
       [] {
         ItemSave s;
         // A restore alone still needs the record to exist.
         s.deleted = false;
         return s;
       }(),
       "找不到记录：itm_none"},
  };
  WriteDb db;
  seed(db);
  const std::string before = db.snapshot();
  for (const auto& c : cases) {
    EXPECT_EQ(message_of(save_item(db.conn(), c.id, c.save, kNow)), c.message) << c.name;
    EXPECT_EQ(db.snapshot(), before) << c.name;
  }
}

TEST(SaveItem, StatusMustFitTheKind) {
  struct Case {
    const char* id;
    ItemStatus status;
    std::string message;  // "<ok>" when accepted
  } cases[] = {
      {"itm_todo", ItemStatus::Open, "<ok>"},
      {"itm_todo", ItemStatus::Done, "<ok>"},
      {"itm_todo", ItemStatus::Scheduled, "任务 不能有 排期状态"},
      {"itm_todo", ItemStatus::Cancelled, "任务 不能有 取消"},
      {"itm_note", ItemStatus::Open, "<ok>"},
      {"itm_note", ItemStatus::Done, "笔记 不能有 完成"},
      {"itm_note", ItemStatus::Scheduled, "笔记 不能有 排期状态"},
      {"itm_note", ItemStatus::Cancelled, "笔记 不能有 取消"},
      {"itm_event", ItemStatus::Open, "日程 不能有 未完成状态"},
      {"itm_event", ItemStatus::Done, "日程 不能有 完成"},
      {"itm_event", ItemStatus::Scheduled, "<ok>"},
      {"itm_event", ItemStatus::Cancelled, "<ok>"},
  };
  for (const auto& c : cases) {
    WriteDb db;
    seed(db);
    ItemPatch p;
    p.status = KeepOrSet<ItemStatus>::set(c.status);
    EXPECT_EQ(message_of(save_item(db.conn(), c.id, of(p), kNow)), c.message)
        << c.id << " " << model::to_wire(c.status);
    if (c.message == "<ok>") {
      // On acceptance the stored status is the wire word of the status sent.
      EXPECT_EQ(db.value(std::string("SELECT status FROM item WHERE id = '") + c.id + "'"), model::to_wire(c.status));
    }
  }
}

TEST(SaveItem, AStoredStatusThatIsKeptIsNotChecked) {
  WriteDb db;
  // The stored status is open, which does not fit an event, yet the save passes: only a status
  // carried in the patch is checked against the kind.
  db.item("itm_e", "event", "E", "status", "'open'");
  ItemPatch p;
  p.title = KeepOrSet<std::string>::set("Still open");
  EXPECT_EQ(message_of(save_item(db.conn(), "itm_e", of(p), kNow)), "<ok>");
}

TEST(SaveItem, AReminderAlreadyStoredOnANoteIsRefusedToo) {
  WriteDb db;
  // Unlike status, a reminder already stored on a note is refused even though the patch does not
  // touch it.
  db.item("itm_n", "note", "N", "reminder_rule", "'on_due'");
  const std::string before = db.snapshot();
  ItemPatch p;
  p.title = KeepOrSet<std::string>::set("x");
  EXPECT_EQ(message_of(save_item(db.conn(), "itm_n", of(p), kNow)), "笔记 不能有 提醒");
  EXPECT_EQ(db.snapshot(), before);
}

TEST(SaveItem, WritesEveryColumnAndOneHistoryRowPerChangedField) {
  WriteDb db;
  seed(db);
  db.exec("UPDATE item SET body = 'old', rrule = 'FREQ=DAILY', starred = 0 WHERE id = 'itm_todo'");
  ItemPatch p;
  p.project = PatchField<std::string>::set("prj_bin");  // a binned project is accepted
  p.title = KeepOrSet<std::string>::set("Renamed");
  p.body = KeepOrSet<std::string>::set("new body");
  p.at = PatchField<std::string>::set("2026-08-03T08:00");
  p.duration = PatchField<std::int64_t>::set(45);
  p.rrule = PatchField<std::string>::clear();
  p.reminder = PatchField<Reminder>::set(Reminder::minutes_before(60));
  p.status = KeepOrSet<ItemStatus>::set(ItemStatus::Done);
  p.starred = KeepOrSet<bool>::set(true);
  ASSERT_EQ(message_of(save_item(db.conn(), "itm_todo", of(p), kNow)), "<ok>");

  // follow_up_at is 2026-08-03T08:00 minus 60 minutes, written with seconds. ord 0 and created_at
  // T0 come from seeding, and updated_at is kNow.
  EXPECT_EQ(db.value("SELECT project_id, kind, title, body, at, duration, rrule, reminder_rule, reminder_value, "
                     "follow_up_at, status, starred, ord, created_at, updated_at, deleted_at FROM item "
                     "WHERE id = 'itm_todo'"),
            "prj_bin|todo|Renamed|new body|2026-08-03T08:00|45|NULL|minutes_before|60|2026-08-03T07:00:00|done|1|0|"
            "T0|2026-08-01T09:30|NULL");
  // One row per changed field, as field|from|to|time, in this fixed order with projectId last. The
  // reminder change leaves no row, and starred is logged as display words rather than 0 or 1.
  EXPECT_THAT(db.history("itm_todo"),
              ElementsAre("title|Todo|Renamed|2026-08-01T09:30", "body|old|new body|2026-08-01T09:30",
                          "at|2026-08-02|2026-08-03T08:00|2026-08-01T09:30", "duration|NULL|45|2026-08-01T09:30",
                          "rrule|FREQ=DAILY|NULL|2026-08-01T09:30", "status|open|done|2026-08-01T09:30",
                          "starred|否|是|2026-08-01T09:30", "projectId|prj_a|prj_bin|2026-08-01T09:30"));
  // Every change row written is filed under target kind item.
  EXPECT_EQ(db.value("SELECT DISTINCT target_kind FROM change"), "item");
}

TEST(SaveItem, TheSameValuesStillStampTheRowButLeaveNoHistory) {
  WriteDb db;
  seed(db);
  ItemPatch p;
  p.title = KeepOrSet<std::string>::set("Todo");
  p.project = PatchField<std::string>::set("prj_a");
  p.starred = KeepOrSet<bool>::set(false);
  ASSERT_EQ(message_of(save_item(db.conn(), "itm_todo", of(p), kNow)), "<ok>");
  // Values equal to the stored ones still move updated_at to kNow, but no change rows are written.
  EXPECT_EQ(db.value("SELECT title, updated_at FROM item WHERE id = 'itm_todo'"), "Todo|2026-08-01T09:30");
  EXPECT_THAT(db.rows("SELECT * FROM change"), IsEmpty());
}

TEST(SaveItem, ClearingFieldsLogsNoneAsTheNewText) {
  WriteDb db;
  seed(db);
  ItemPatch p;
  p.project = PatchField<std::string>::clear();
  p.at = PatchField<std::string>::clear();
  // Clearing logs NULL as the new text.
  ASSERT_EQ(message_of(save_item(db.conn(), "itm_todo", of(p), kNow)), "<ok>");
  ItemPatch both;
  both.at = PatchField<std::string>::clear();
  both.duration = PatchField<std::int64_t>::clear();
  // Clearing at and duration together is accepted, unlike clearing at alone under a stored
  // duration.
  ASSERT_EQ(message_of(save_item(db.conn(), "itm_note", of(both), kNow)), "<ok>");
  EXPECT_EQ(db.value("SELECT project_id, at FROM item WHERE id = 'itm_todo'"), "NULL|NULL");
  EXPECT_THAT(db.history("itm_todo"), ElementsAre("at|2026-08-02|NULL|2026-08-01T09:30",
                                                  "projectId|prj_a|NULL|2026-08-01T09:30"));
  EXPECT_THAT(db.history("itm_note"), ElementsAre("at|2026-08-02T10:00|NULL|2026-08-01T09:30",
                                                  "duration|30|NULL|2026-08-01T09:30"));
}

TEST(SaveItem, WholeDaysOnADateAreAccepted) {
  // 1440 and 2880 minutes are one and two whole days, so they fit itm_todo's bare date.
  for (std::int64_t minutes : {1440, 2880}) {
    WriteDb db;
    seed(db);
    ItemPatch p;
    p.duration = PatchField<std::int64_t>::set(minutes);
    EXPECT_EQ(message_of(save_item(db.conn(), "itm_todo", of(p), kNow)), "<ok>") << minutes;
    EXPECT_THAT(db.history("itm_todo"),
                ElementsAre("duration|NULL|" + std::to_string(minutes) + "|2026-08-01T09:30"));
  }
}

TEST(SaveItem, AReminderChangeRewritesTheFollowUpWithoutHistory) {
  WriteDb db;
  seed(db);
  ItemPatch p;
  p.reminder = PatchField<Reminder>::set(Reminder::days_before(1));
  ASSERT_EQ(message_of(save_item(db.conn(), "itm_todo", of(p), kNow)), "<ok>");
  // days_before(1) on the bare date 2026-08-02 gives a follow-up of 2026-08-01.
  EXPECT_EQ(db.value("SELECT reminder_rule, reminder_value, follow_up_at, updated_at FROM item WHERE id = 'itm_todo'"),
            "days_before|1|2026-08-01|2026-08-01T09:30");
  ItemPatch moved;
  moved.at = PatchField<std::string>::set("2026-08-10");
  ASSERT_EQ(message_of(save_item(db.conn(), "itm_todo", of(moved), "T2")), "<ok>");
  // The reminder is not in this patch, but moving at to 2026-08-10 recomputes the follow-up to
  // 2026-08-09.
  EXPECT_EQ(db.value("SELECT follow_up_at FROM item WHERE id = 'itm_todo'"), "2026-08-09");
  ItemPatch cleared;
  cleared.reminder = PatchField<Reminder>::clear();
  ASSERT_EQ(message_of(save_item(db.conn(), "itm_todo", of(cleared), "T3")), "<ok>");
  // Clearing the reminder clears its rule, its value and the follow-up together.
  EXPECT_EQ(db.value("SELECT reminder_rule, reminder_value, follow_up_at FROM item WHERE id = 'itm_todo'"),
            "NULL|NULL|NULL");
  // Only the move of at leaves history; neither reminder change does.
  EXPECT_THAT(db.history("itm_todo"), ElementsAre("at|2026-08-02|2026-08-10|T2"));
}

TEST(SaveItem, LinksFollowTheBodyOnlyWhenItChanges) {
  WriteDb db;
  seed(db);
  ItemPatch p;
  p.body = KeepOrSet<std::string>::set("see tolvik://person/psn_1 and tolvik://task/itm_todo");
  ASSERT_EQ(message_of(save_item(db.conn(), "itm_todo", of(p), kNow)), "<ok>");
  // The person link in the body is recorded with the save time, and the body's link to the item
  // itself does not appear.
  EXPECT_THAT(db.rows("SELECT from_id, to_kind, to_id, created_at FROM object_link"),
              ElementsAre("itm_todo|person|psn_1|2026-08-01T09:30"));

  // An unchanged body leaves the links as they are, even a removed one.
  db.exec("DELETE FROM object_link");
  // The patch still sets the same body, which now equals the stored one, so the links are not
  // rebuilt and the deleted row stays gone.
  ItemPatch same = p;
  same.title = KeepOrSet<std::string>::set("x");
  ASSERT_EQ(message_of(save_item(db.conn(), "itm_todo", of(same), "T2")), "<ok>");
  EXPECT_THAT(db.rows("SELECT * FROM object_link"), IsEmpty());
}

TEST(SaveItem, TagsAndPeopleBecomeExactlyTheListAndAlwaysLeaveARow) {
  WriteDb db;
  seed(db);
  db.exec("INSERT INTO item_tag VALUES ('itm_todo', 'tag_1')");
  ItemSave same;
  same.tag_ids = std::vector<std::string>{"tag_1"};
  // tag_1 is already linked, yet a row is still logged. from_value is always NULL for tags and
  // people, and the new value joins the ids with ", ".
  ASSERT_EQ(message_of(save_item(db.conn(), "itm_todo", same, "T1")), "<ok>");
  ItemSave both;
  both.tag_ids = std::vector<std::string>{"tag_2", "tag_1"};
  both.people_ids = std::vector<std::string>{"psn_1"};
  ASSERT_EQ(message_of(save_item(db.conn(), "itm_todo", both, "T2")), "<ok>");
  // The stored tags become exactly the list, in the order given.
  EXPECT_THAT(db.rows("SELECT tag_id FROM item_tag WHERE item_id = 'itm_todo' ORDER BY rowid"),
              ElementsAre("tag_2", "tag_1"));
  EXPECT_THAT(db.rows("SELECT person_id FROM item_person"), ElementsAre("psn_1"));
  ItemSave none;
  none.tag_ids = std::vector<std::string>{};
  // An empty list removes every tag and logs an empty new value.
  ASSERT_EQ(message_of(save_item(db.conn(), "itm_todo", none, "T3")), "<ok>");
  EXPECT_THAT(db.rows("SELECT * FROM item_tag"), IsEmpty());
  EXPECT_THAT(db.history("itm_todo"), ElementsAre("tags|NULL|tag_1|T1", "tags|NULL|tag_2, tag_1|T2",
                                                  "people|NULL|psn_1|T2", "tags|NULL||T3"));
  // Tags and people leave the record's own time alone.
  EXPECT_EQ(db.value("SELECT updated_at FROM item WHERE id = 'itm_todo'"), "T0");
}

// tag_none matches no tag, and a repeated tag_1 clashes with itself. Neither is checked in
// advance, so the database's own keys refuse them with a DbError. That undoes the title change
// made earlier in the same save and keeps the pre-existing tag_2 row.
TEST(SaveItem, UnknownOrRepeatedMembersFailOnTheTableKeysAndUndoTheSave) {
  struct Case {
    const char* name;
    std::vector<std::string> tags;
  } cases[] = {{"unknown tag", {"tag_1", "tag_none"}}, {"repeated tag", {"tag_1", "tag_1"}}};
  for (const auto& c : cases) {
    WriteDb db;
    seed(db);
    db.exec("INSERT INTO item_tag VALUES ('itm_todo', 'tag_2')");
    const std::string before = db.snapshot();
    ItemSave s;
    s.patch.title = KeepOrSet<std::string>::set("changed");
    s.tag_ids = c.tags;
    auto saved = save_item(db.conn(), "itm_todo", s, kNow);
    ASSERT_FALSE(saved) << c.name;
    EXPECT_TRUE(saved.error().is<db::DbError>()) << c.name << ": " << saved.error().message();
    EXPECT_TRUE(saved.error().message().starts_with("数据库出错：")) << c.name;
    EXPECT_EQ(db.snapshot(), before) << c.name;
  }
}

TEST(SaveItem, BinningAndRestoringIgnoreTheCurrentBinState) {
  WriteDb db;
  seed(db);
  db.exec("UPDATE item SET deleted_at = 'T0', deleted_with_parent = 1 WHERE id = 'itm_note'");
  ItemSave restore;
  restore.deleted = false;
  // Restoring an item that is not in the bin still succeeds and is logged as restored.
  ASSERT_EQ(message_of(save_item(db.conn(), "itm_todo", restore, "T1")), "<ok>");  // not in the bin
  ASSERT_EQ(message_of(save_item(db.conn(), "itm_note", restore, "T1")), "<ok>");
  ItemSave bin;
  bin.deleted = true;
  ASSERT_EQ(message_of(save_item(db.conn(), "itm_todo", bin, "T2")), "<ok>");
  ASSERT_EQ(message_of(save_item(db.conn(), "itm_todo", bin, "T3")), "<ok>");
  // Binning twice re-stamps deleted_at and updated_at with the later time and logs both saves.
  // deleted_with_parent is 0 for a direct bin.
  EXPECT_EQ(db.value("SELECT deleted_at, deleted_with_parent, updated_at FROM item WHERE id = 'itm_todo'"), "T3|0|T3");
  // Restoring clears both deleted_at and the deleted_with_parent mark seeded on itm_note.
  EXPECT_EQ(db.value("SELECT deleted_at, deleted_with_parent, updated_at FROM item WHERE id = 'itm_note'"),
            "NULL|0|T1");
  EXPECT_THAT(db.history("itm_todo"),
              ElementsAre("restored|NULL|Todo|T1", "deleted|NULL|Todo|T2", "deleted|NULL|Todo|T3"));
  EXPECT_THAT(db.history("itm_note"), ElementsAre("restored|NULL|Note|T1"));
}

TEST(SaveItem, OneSaveAppliesFieldsTagsPeopleAndBinStateInThatOrder) {
  WriteDb db;
  seed(db);
  ItemSave s;
  s.patch.title = KeepOrSet<std::string>::set("New");
  s.tag_ids = std::vector<std::string>{"tag_1"};
  s.people_ids = std::vector<std::string>{"psn_1"};
  s.deleted = true;
  ASSERT_EQ(message_of(save_item(db.conn(), "itm_todo", s, kNow)), "<ok>");
  // The deleted row's to_value is already "New", so the bin step runs after the title was written.
  EXPECT_THAT(db.rows("SELECT field, from_value, to_value FROM change ORDER BY rowid"),
              ElementsAre("title|Todo|New", "tags|NULL|tag_1", "people|NULL|psn_1", "deleted|NULL|New"));
}

TEST(SaveItem, AFailureInALaterPartUndoesTheEarlierOnes) {
  WriteDb db;
  seed(db);
  const std::string before = db.snapshot();
  // Forces a failure on the last step, inserting the deleted change row. The body with its link,
  // the tags and the people written before it must all be undone, and no transaction may be left
  // open.
  db.fail_on("INSERT", "change", "NEW.field = 'deleted'");
  ItemSave s;
  s.patch.body = KeepOrSet<std::string>::set("tolvik://person/psn_1");
  s.tag_ids = std::vector<std::string>{"tag_1"};
  s.people_ids = std::vector<std::string>{"psn_1"};
  s.deleted = true;
  EXPECT_EQ(message_of(save_item(db.conn(), "itm_todo", s, kNow)), "数据库出错：forced failure");
  EXPECT_FALSE(db.conn().in_transaction());
  // The forced failure is dropped before the snapshot is compared with the one taken before it was
  // added.
  db.drop_failures();
  EXPECT_EQ(db.snapshot(), before);
}

// A stored word this build cannot read fails every part of a save that
// reads the row, and nothing of the save stays.
TEST(SaveItem, UnknownStoredWordsFailEveryPartThatReadsTheRow) {
  // store_unchecked writes values the normal checks would refuse. Each part of a save that reads
  // the row (fields, tags, bin) must then fail with UnreadableValue naming the field and the
  // stored text.
  struct Word {
    std::string set;
    std::string field;
    std::string value;
  } words[] = {
      {"kind = 'task'", "kind", "task"},
      {"status = 'Done'", "status", "Done"},
      {"reminder_rule = 'minutes_before', reminder_value = NULL", "reminder_rule", "minutes_before"},
  };
  ItemSave fields;
  fields.patch.title = KeepOrSet<std::string>::set("x");
  ItemSave tags;
  tags.tag_ids = std::vector<std::string>{"tag_1"};
  ItemSave bin;
  bin.deleted = true;
  for (const auto& w : words) {
    for (const ItemSave* save : {&fields, &tags, &bin}) {
      WriteDb db;
      seed(db);
      db.store_unchecked("UPDATE item SET " + w.set + " WHERE id = 'itm_todo'");
      const std::string before = db.snapshot();
      auto saved = save_item(db.conn(), "itm_todo", *save, kNow);
      ASSERT_FALSE(saved) << w.set;
      const auto* unreadable = saved.error().get<store::UnreadableValue>();
      ASSERT_NE(unreadable, nullptr) << w.set << ": " << saved.error().message();
      EXPECT_EQ(unreadable->field, w.field);
      EXPECT_EQ(unreadable->value, w.value);
      EXPECT_EQ(db.snapshot(), before) << w.set;
    }
  }
}

TEST(ItemPatch, EqualityComparesStatesAndValues) {
  ItemPatch a;
  EXPECT_TRUE(a.empty());
  ItemPatch cleared;
  cleared.at = PatchField<std::string>::clear();
  ItemPatch set_empty;
  set_empty.at = PatchField<std::string>::set("");
  EXPECT_FALSE(cleared.empty());
  EXPECT_FALSE(set_empty.empty());
  // Cleared and set-to-empty-string differ, and neither is empty.
  EXPECT_NE(cleared, set_empty);
  ItemPatch starred_false;
  starred_false.starred = KeepOrSet<bool>::set(false);
  // A field set to false still counts: only a patch with every field kept is empty.
  EXPECT_FALSE(starred_false.empty());
  EXPECT_EQ(PatchField<std::int64_t>::set(5), PatchField<std::int64_t>::set(5));
  EXPECT_NE(PatchField<std::int64_t>::set(5), PatchField<std::int64_t>::set(6));
}

}  // namespace
}  // namespace tolvik::item::application
