/*
 * Tests the attachment writes against a fresh database. add_attachment checks that its owner id
 * has the itm_ prefix, leaves existence to the database, and stores the row under a generated att_
 * id. remove_attachment deletes a row, returns its relative path and queues that path in
 * attachment_pending_deletion, which list_for_deletion also fills. None of these writes logs a
 * change row.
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

TEST(AddAttachment, StoresTheRowUnderAFreshId) {
  WriteDb db;
  db.item("itm_a", "todo", "A");
  auto id = add_attachment(db.conn(), "itm_a", "photo.png", "image/png", 2048, "att_dir/photo.png", "T1");
  ASSERT_TRUE(id) << id.error().message();
  EXPECT_TRUE(id->starts_with("att_"));
  // The id is generated, not taken from the rel_path's leading directory.
  EXPECT_NE(*id, "att_dir");
  EXPECT_EQ(db.value("SELECT item_id, name, mime, size, rel_path, added_at FROM attachment"),
            "itm_a|photo.png|image/png|2048|att_dir/photo.png|T1");
  EXPECT_THAT(db.rows("SELECT * FROM change"), IsEmpty());
}

TEST(AddAttachment, RefusesAWrongPrefixAndAMissingRecord) {
  WriteDb db;
  EXPECT_EQ(message_of(add_attachment(db.conn(), "prj_a", "f", "text/plain", 1, "d/f", "T1")),
            "item_id 只接受 itm_ 开头的 id，收到 prj_a");
  // A well-formed id with no item behind it fails inside the database as a db::DbError with the
  // database-error prefix, and no attachment row is left.
  auto missing = add_attachment(db.conn(), "itm_none", "f", "text/plain", 1, "d/f", "T1");
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().is<db::DbError>()) << missing.error().message();
  EXPECT_TRUE(missing.error().message().starts_with("数据库出错：")) << missing.error().message();
  EXPECT_THAT(db.rows("SELECT * FROM attachment"), IsEmpty());
}

TEST(RemoveAttachment, AnswersThePathAndListsItForDeletion) {
  WriteDb db;
  db.item("itm_a", "todo", "A");
  db.attachment("att_1", "itm_a", "att_d1/a.txt");
  db.attachment("att_2", "itm_a", "att_d2/b.txt");
  auto path = remove_attachment(db.conn(), "att_1");
  ASSERT_TRUE(path) << path.error().message();
  EXPECT_EQ(*path, "att_d1/a.txt");
  EXPECT_THAT(db.rows("SELECT id FROM attachment"), ElementsAre("att_2"));
  EXPECT_THAT(db.rows("SELECT rel_path FROM attachment_pending_deletion"), ElementsAre("att_d1/a.txt"));
  EXPECT_THAT(db.rows("SELECT * FROM change"), IsEmpty());
  // Removing the same id a second time reports it missing.
  EXPECT_EQ(message_of(remove_attachment(db.conn(), "att_1")), "找不到附件：att_1");
}

// An already-queued path keeps its original since. A path repeated within one call is queued once.
// An empty list succeeds without writing.
TEST(ListForDeletion, KeepsTheFirstTimeOfAPathAlreadyListed) {
  WriteDb db;
  db.exec("INSERT INTO attachment_pending_deletion VALUES ('d/old', '2000-01-01T00:00:00.000Z')");
  ASSERT_TRUE(list_for_deletion(db.conn(), {"d/old", "d/new", "d/new"}));
  EXPECT_THAT(db.rows("SELECT rel_path, since LIKE '2000-%' FROM attachment_pending_deletion ORDER BY rel_path"),
              ElementsAre("d/new|0", "d/old|1"));
  EXPECT_TRUE(list_for_deletion(db.conn(), {}));
}

}  // namespace
}  // namespace tolvik::store::write
