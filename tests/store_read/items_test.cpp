// Record reads: which rows each returns, in which order, and how hydrate
// completes them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "store/read.hpp"
#include "store/read/id_array.hpp"
#include "store_read/fixture_support.hpp"

namespace tolvik::store::read {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::Fixture;
using testing::ItemRow;

model::Item with_id(std::string id) {
  model::Item item;
  item.id = std::move(id);
  return item;
}

std::vector<std::string> ids_of(const std::vector<model::Item>& items) {
  std::vector<std::string> ids;
  for (const auto& item : items) ids.push_back(item.id);
  return ids;
}

TEST(ItemRead, EveryFieldComesFromItsColumn) {
  Fixture db;
  db.project("prj_p", std::nullopt);
  db.item({.id = "itm_full", .project_id = "prj_p", .kind = "event", .title = "见面", .body = "**粗**\n",
           .at = "2026-08-01T09:30", .duration = 45, .rrule = "FREQ=WEEKLY", .reminder_rule = "minutes_before",
           .reminder_value = 60, .status = "cancelled", .starred = 2, .ord = -7, .created_at = "2026-07-01T08:00",
           .updated_at = "2026-07-02T08:00", .deleted_at = "2026-07-03T08:00", .deleted_with_parent = 1});
  db.item({.id = "itm_bare"});

  auto full = get_item(db.conn(), "itm_full");
  ASSERT_TRUE(full) << full.error().message();
  model::Item want;
  want.id = "itm_full";
  want.project_id = "prj_p";
  want.kind = model::ItemKind::Event;
  want.title = "见面";
  want.body = "**粗**\n";
  want.time = {"2026-08-01T09:30", 45};
  want.rrule = "FREQ=WEEKLY";
  want.reminder = model::Reminder::minutes_before(60);
  want.status = model::ItemStatus::Cancelled;
  want.starred = true;
  want.ord = -7;
  want.created_at = "2026-07-01T08:00";
  want.updated_at = "2026-07-02T08:00";
  want.deleted_at = "2026-07-03T08:00";
  want.deleted_with_parent = true;
  EXPECT_EQ(*full, want);

  auto bare = get_item(db.conn(), "itm_bare");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->project_id, std::nullopt);
  EXPECT_EQ(bare->body, "");
  EXPECT_EQ(bare->time, model::ItemTime{});
  EXPECT_EQ(bare->rrule, std::nullopt);
  EXPECT_EQ(bare->rrule_warning, std::nullopt);
  EXPECT_EQ(bare->reminder, std::nullopt);
  EXPECT_FALSE(bare->starred);
  EXPECT_FALSE(bare->deleted_with_parent);
  EXPECT_THAT(bare->tag_ids, IsEmpty());
  EXPECT_THAT(bare->people_ids, IsEmpty());
  EXPECT_THAT(bare->attachments, IsEmpty());
}

TEST(ItemRead, ReminderColumns) {
  struct Case {
    std::optional<std::string> rule;
    std::optional<std::int64_t> value;
    std::optional<model::Reminder> want;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, std::nullopt},
      {std::nullopt, 30, std::nullopt},  // a value without a rule is no reminder
      {"on_due", std::nullopt, model::Reminder::on_due()},
      {"on_due", 99, model::Reminder::on_due()},
      {"minutes_before", 0, model::Reminder::minutes_before(0)},
      {"minutes_before", -5, model::Reminder::minutes_before(-5)},
      {"days_before", 2, model::Reminder::days_before(2)},
  };
  Fixture db;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    db.item({.id = "itm_r" + std::to_string(i), .reminder_rule = cases[i].rule, .reminder_value = cases[i].value,
             .ord = static_cast<std::int64_t>(i)});
  }
  auto items = all_items(db.conn());
  ASSERT_TRUE(items) << items.error().message();
  ASSERT_EQ(items->size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ((*items)[i].reminder, cases[i].want) << cases[i].rule.value_or("NULL");
  }
}

TEST(ItemRead, ListItemsTakesOneListByOrd) {
  Fixture db;
  db.folder("fld_f", "Trashed");
  db.project("prj_a", "fld_f", "Archived");
  db.project("prj_b", std::nullopt);
  db.item({.id = "itm_in2", .ord = 2});
  db.item({.id = "itm_in0", .ord = 0});
  db.item({.id = "itm_inbin", .ord = 1, .deleted_at = "2026-07-05T08:00"});
  db.item({.id = "itm_a1", .project_id = "prj_a", .ord = 1});
  db.item({.id = "itm_a0", .project_id = "prj_a", .kind = "note", .ord = 0});
  db.item({.id = "itm_b0", .project_id = "prj_b", .ord = 0});

  auto inbox = list_items(db.conn(), std::nullopt);
  ASSERT_TRUE(inbox);
  EXPECT_THAT(ids_of(*inbox), ElementsAre("itm_in0", "itm_in2"));

  // The project is archived and its folder binned: its records are still its own.
  auto a = list_items(db.conn(), "prj_a");
  ASSERT_TRUE(a);
  EXPECT_THAT(ids_of(*a), ElementsAre("itm_a0", "itm_a1"));

  auto unknown = list_items(db.conn(), "prj_nothing");
  ASSERT_TRUE(unknown);
  EXPECT_THAT(*unknown, IsEmpty());

  auto all = all_items(db.conn());
  ASSERT_TRUE(all);
  ASSERT_EQ(all->size(), 5u);
  for (std::size_t i = 1; i < all->size(); ++i) EXPECT_LE((*all)[i - 1].ord, (*all)[i].ord);
  for (const auto& item : *all) EXPECT_NE(item.id, "itm_inbin");
}

TEST(ItemRead, GetItemFindsBinnedRecordsAndNamesTheMissingOne) {
  Fixture db;
  db.item({.id = "itm_gone", .deleted_at = "2026-07-05T08:00"});
  auto gone = get_item(db.conn(), "itm_gone");
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->deleted_at, "2026-07-05T08:00");

  auto missing = get_item(db.conn(), "itm_missing");
  ASSERT_FALSE(missing);
  ASSERT_TRUE(missing.error().is<StoreError::NotFound>());
  EXPECT_EQ(missing.error().message(), "找不到记录：itm_missing");
}

TEST(ItemRead, TrashHoldsOnlyRecordsBinnedOnTheirOwnNewestFirst) {
  Fixture db;
  db.project("prj_p", std::nullopt, "Trashed");
  db.item({.id = "itm_old", .deleted_at = "2026-07-01T08:00"});
  db.item({.id = "itm_new", .deleted_at = "2026-07-09T08:00"});
  db.item({.id = "itm_mid", .project_id = "prj_p", .deleted_at = "2026-07-05T08:00"});
  db.item({.id = "itm_with_project", .project_id = "prj_p", .deleted_at = "2026-07-06T08:00",
           .deleted_with_parent = 1});
  db.item({.id = "itm_live"});

  auto trash = list_trash(db.conn());
  ASSERT_TRUE(trash);
  EXPECT_THAT(ids_of(*trash), ElementsAre("itm_new", "itm_mid", "itm_old"));
}

TEST(Hydrate, ListsFollowTheRowsAsAttachedAndAttachmentsOldestFirst) {
  Fixture db;
  db.tag("tag_z", "z");
  db.tag("tag_a", "a");
  db.tag("tag_m", "m");
  db.person("psn_2", "二");
  db.person("psn_1", "一");
  db.item({.id = "itm_1", .ord = 0});
  db.item({.id = "itm_2", .ord = 1});
  db.item({.id = "itm_3", .ord = 2});
  // Attached out of id order: the lists keep the order of attaching.
  db.tag_item("itm_1", "tag_z");
  db.tag_item("itm_2", "tag_m");
  db.tag_item("itm_1", "tag_a");
  db.tag_item("itm_1", "tag_m");
  db.person_item("itm_2", "psn_2");
  db.person_item("itm_2", "psn_1");
  db.attachment("att_late", "itm_1", "2026-07-09T08:00", "late.txt");
  db.attachment("att_early", "itm_1", "2026-07-01T08:00", "early.txt");
  db.attachment("att_two", "itm_2", "2026-07-05T08:00");

  auto all = all_items(db.conn());
  ASSERT_TRUE(all);
  ASSERT_THAT(ids_of(*all), ElementsAre("itm_1", "itm_2", "itm_3"));
  const auto& one = (*all)[0];
  const auto& two = (*all)[1];
  const auto& three = (*all)[2];
  EXPECT_THAT(one.tag_ids, ElementsAre("tag_z", "tag_a", "tag_m"));
  EXPECT_THAT(one.people_ids, IsEmpty());
  ASSERT_EQ(one.attachments.size(), 2u);
  EXPECT_EQ(one.attachments[0], (model::Attachment{"att_early", "itm_1", "early.txt", "text/plain", 12, std::nullopt,
                                                   "2026-07-01T08:00"}));
  EXPECT_EQ(one.attachments[1].id, "att_late");
  EXPECT_THAT(two.tag_ids, ElementsAre("tag_m"));
  EXPECT_THAT(two.people_ids, ElementsAre("psn_2", "psn_1"));
  ASSERT_EQ(two.attachments.size(), 1u);
  EXPECT_EQ(two.attachments[0].id, "att_two");
  EXPECT_THAT(three.tag_ids, IsEmpty());
  EXPECT_THAT(three.people_ids, IsEmpty());
  EXPECT_THAT(three.attachments, IsEmpty());

  // The same lists whichever reader brings the record.
  auto single = get_item(db.conn(), "itm_1");
  ASSERT_TRUE(single);
  EXPECT_EQ(*single, one);
  auto inbox = list_items(db.conn(), std::nullopt);
  ASSERT_TRUE(inbox);
  EXPECT_EQ(*inbox, *all);
}

TEST(Hydrate, EmptyListRunsNoQueryAndRepeatsShareTheirLists) {
  Fixture db;
  std::vector<model::Item> none;
  // A closed table would make any query fail: an empty list must not ask.
  db.exec("DROP TABLE item_tag");
  EXPECT_TRUE(hydrate(db.conn(), none));

  Fixture db2;
  db2.tag("tag_x", "x");
  db2.item({.id = "itm_1"});
  db2.tag_item("itm_1", "tag_x");
  std::vector<model::Item> twice{with_id("itm_1"), with_id("itm_other"), with_id("itm_1")};
  ASSERT_TRUE(hydrate(db2.conn(), twice));
  EXPECT_THAT(twice[0].tag_ids, ElementsAre("tag_x"));
  EXPECT_THAT(twice[1].tag_ids, IsEmpty());
  EXPECT_THAT(twice[2].tag_ids, ElementsAre("tag_x"));
}

TEST(Hydrate, IdsTravelByteForByte) {
  const std::string odd = std::string("itm_\"q\\") + '\x01' + "\xff" + "中";
  EXPECT_EQ(id_array({with_id("itm_a"), with_id(odd)}),
            std::string("[\"itm_a\",\"itm_\\\"q\\\\\\u0001") + "\xff" + "中\"]");
  EXPECT_EQ(id_array({}), "[]");

  Fixture db;
  db.tag("tag_x", "x");
  db.item({.id = odd});
  db.tag_item(odd, "tag_x");
  std::vector<model::Item> records{with_id(odd)};
  ASSERT_TRUE(hydrate(db.conn(), records));
  EXPECT_THAT(records[0].tag_ids, ElementsAre("tag_x"));
}

}  // namespace
}  // namespace tolvik::store::read
