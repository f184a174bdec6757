/*
 * Checks the tag and person writers: created ids carry the tag_ or psn_ prefix, renames keep
 * created_at, deletes drop the rows that refer to the deleted tag or person, and none of them
 * writes history rows. A missing id is reported as not found and, for people, leaves the database
 * unchanged.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "store/write.hpp"
#include "store_write/write_fixture.hpp"

namespace tolvik::store::write {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using tolvik::testing::message_of;
using tolvik::testing::WriteDb;

// An empty name is accepted, renaming to the current name still succeeds, and deleting the tag
// removes its item_tag rows but keeps the item.
TEST(Tags, CreateRenameDeleteWithoutHistory) {
  WriteDb db;
  auto id = create_tag(db.conn(), "urgent", model::TagColor::Orange, "T0");
  ASSERT_TRUE(id) << id.error().message();
  EXPECT_TRUE(id->starts_with("tag_"));
  EXPECT_EQ(id->size(), 36u);
  EXPECT_TRUE(create_tag(db.conn(), "", model::TagColor::Green, "T0"));  // names are not checked
  db.item("itm_a", "todo", "A");
  db.exec("INSERT INTO item_tag VALUES ('itm_a', '" + *id + "')");

  ASSERT_TRUE(rename_tag(db.conn(), *id, "later"));
  ASSERT_TRUE(rename_tag(db.conn(), *id, "later"));  // the same name still finds the row
  EXPECT_EQ(db.value("SELECT name, color, created_at FROM tag WHERE id = '" + *id + "'"), "later|orange|T0");
  ASSERT_TRUE(delete_tag(db.conn(), *id));
  EXPECT_THAT(db.rows("SELECT * FROM item_tag"), IsEmpty());
  EXPECT_THAT(db.rows("SELECT id FROM item"), ElementsAre("itm_a"));
  EXPECT_THAT(db.rows("SELECT * FROM change"), IsEmpty());

  // After the delete, both calls report the tag id as not found.
  EXPECT_EQ(message_of(rename_tag(db.conn(), *id, "x")), "找不到标签：" + *id);
  EXPECT_EQ(message_of(delete_tag(db.conn(), *id)), "找不到标签：" + *id);
}

// Deleting Pat removes only Pat's memberships and links; Sam's rows stay.
TEST(People, DeletingAPersonDropsTheirLinksAndMemberships) {
  WriteDb db;
  auto id = create_person(db.conn(), "Pat", "T0");
  ASSERT_TRUE(id) << id.error().message();
  EXPECT_TRUE(id->starts_with("psn_"));
  db.person("psn_other", "Sam");
  db.item("itm_a", "todo", "A");
  db.exec("INSERT INTO item_person VALUES ('itm_a', '" + *id + "'), ('itm_a', 'psn_other')");
  db.link("lnk_1", "itm_a", "person", *id);
  db.link("lnk_2", "itm_a", "person", "psn_other");

  ASSERT_TRUE(rename_person(db.conn(), *id, "Patricia"));
  EXPECT_EQ(db.value("SELECT name, created_at FROM person WHERE id = '" + *id + "'"), "Patricia|T0");
  ASSERT_TRUE(delete_person(db.conn(), *id));
  EXPECT_THAT(db.rows("SELECT id FROM person"), ElementsAre("psn_other"));
  EXPECT_THAT(db.rows("SELECT person_id FROM item_person"), ElementsAre("psn_other"));
  EXPECT_THAT(db.rows("SELECT id FROM object_link"), ElementsAre("lnk_2"));
  EXPECT_THAT(db.rows("SELECT * FROM change"), IsEmpty());

  const std::string before = db.snapshot();
  EXPECT_EQ(message_of(rename_person(db.conn(), "psn_none", "x")), "找不到人：psn_none");
  EXPECT_EQ(message_of(delete_person(db.conn(), "psn_none")), "找不到人：psn_none");
  EXPECT_EQ(db.snapshot(), before);
}

}  // namespace
}  // namespace tolvik::store::write
