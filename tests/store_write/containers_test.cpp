/*
 * Tests folder and project writes: creation with ord assignment, moving, renaming, status changes,
 * binning and restoring a project with its records, purging, and sidebar reordering. WriteDb seeds
 * rows, with T0 showing up as the seeded timestamp, and each test reads columns back as
 * pipe-joined strings. The change log is read through history or the change table. Refused calls
 * are checked with message_of and, where a snapshot is taken, by the database staying identical.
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

// A fixed clock value, so every timestamp column can be compared literally.
constexpr const char* kNow = "2026-08-01T09:30";

// Top-level folders and folderless projects draw from one ord sequence: Work gets 0, Loose 1 and
// Home 2. Projects inside Work count separately from 0. Each creation logs a created row whose
// to_value is the name.
TEST(CreateContainers, FoldersAndFolderlessProjectsShareTheTopLevelAxis) {
  WriteDb db;
  auto folder = create_folder(db.conn(), "Work", kNow);
  ASSERT_TRUE(folder) << folder.error().message();
  auto top = create_project(db.conn(), "Loose", std::nullopt, kNow);
  auto inner = create_project(db.conn(), "Inner", *folder, kNow);
  auto inner2 = create_project(db.conn(), "Inner 2", *folder, kNow);
  auto folder2 = create_folder(db.conn(), "Home", kNow);
  ASSERT_TRUE(top && inner && inner2 && folder2);
  EXPECT_TRUE(folder->starts_with("fld_") && top->starts_with("prj_"));

  EXPECT_THAT(db.rows("SELECT name, status, status_changed_at, collapsed, ord, created_at, updated_at "
                      "FROM folder ORDER BY rowid"),
              ElementsAre("Work|Active|2026-08-01T09:30|0|0|2026-08-01T09:30|2026-08-01T09:30",
                          "Home|Active|2026-08-01T09:30|0|2|2026-08-01T09:30|2026-08-01T09:30"));
  EXPECT_THAT(db.rows("SELECT name, folder_id IS NULL, status, status_changed_at, ord, created_at, updated_at "
                      "FROM project ORDER BY rowid"),
              ElementsAre("Loose|1|Active|2026-08-01T09:30|1|2026-08-01T09:30|2026-08-01T09:30",
                          "Inner|0|Active|2026-08-01T09:30|0|2026-08-01T09:30|2026-08-01T09:30",
                          "Inner 2|0|Active|2026-08-01T09:30|1|2026-08-01T09:30|2026-08-01T09:30"));
  EXPECT_THAT(db.history(*folder), ElementsAre("created|NULL|Work|2026-08-01T09:30"));
  EXPECT_THAT(db.history(*inner), ElementsAre("created|NULL|Inner|2026-08-01T09:30"));
  EXPECT_THAT(db.rows("SELECT DISTINCT target_kind FROM change ORDER BY 1"), ElementsAre("folder", "project"));
}

// The next ord is the highest ord among the same parent's containers plus one, whatever their
// status. At top level, fld_a at 3 and prj_a at 7 give 8. Inside fld_a, prj_b at 9 gives 10. A
// folder id with no projects, here one never created, gives 0.
TEST(CreateContainers, NextOrderCountsContainersOfEveryStatus) {
  WriteDb db;
  EXPECT_EQ(next_container_ord(db.conn(), std::nullopt), 0);
  db.folder("fld_a", "A", 3, "Trashed");
  db.project("prj_a", "A", "NULL", 7, "Archived");
  db.project("prj_b", "B", "'fld_a'", 9, "Trashed");
  EXPECT_EQ(next_container_ord(db.conn(), std::nullopt), 8);
  EXPECT_EQ(next_container_ord(db.conn(), "fld_a"), 10);
  EXPECT_EQ(next_container_ord(db.conn(), "fld_empty"), 0);
}

// The folder id is checked for its prefix and then for existence, with nothing written on failure.
// A Trashed folder is still accepted as the parent.
TEST(CreateContainers, ProjectChecksItsFolderButNotTheFolderStatus) {
  WriteDb db;
  db.folder("fld_bin", "Bin", 0, "Trashed");
  db.project("prj_x", "X");
  const std::string before = db.snapshot();
  EXPECT_EQ(message_of(create_project(db.conn(), "P", "prj_x", kNow)), "folder_id 只接受 fld_ 开头的 id，收到 prj_x");
  EXPECT_EQ(message_of(create_project(db.conn(), "P", "fld_none", kNow)), "找不到文件夹：fld_none");
  EXPECT_EQ(db.snapshot(), before);
  EXPECT_TRUE(create_project(db.conn(), "P", "fld_bin", kNow));
}

// A move changes only folder_id and updated_at; ord 4, Archived and its status time all stay.
// Moving into the folder it already sits in still writes a folder change row.
TEST(MoveProject, KeepsOrderAndStatusAndAlwaysWritesAFolderRow) {
  WriteDb db;
  db.folder("fld_a", "A");
  db.folder("fld_b", "B", 1);
  db.project("prj_p", "P", "'fld_a'", 4, "Archived");
  ASSERT_TRUE(move_project(db.conn(), "prj_p", "fld_b", "T1"));
  ASSERT_TRUE(move_project(db.conn(), "prj_p", "fld_b", "T2"));
  ASSERT_TRUE(move_project(db.conn(), "prj_p", std::nullopt, "T3"));
  EXPECT_EQ(db.value("SELECT folder_id, ord, status, status_changed_at, updated_at FROM project"),
            "NULL|4|Archived|T0|T3");
  EXPECT_THAT(db.history("prj_p"),
              ElementsAre("folder|fld_a|fld_b|T1", "folder|fld_b|fld_b|T2", "folder|fld_b|NULL|T3"));
}

// Checks run prefix first, then folder existence, then the project. A missing project is reported
// only once the folder is valid or absent.
TEST(MoveProject, ChecksTheFolderBeforeTheProject) {
  WriteDb db;
  db.folder("fld_a", "A");
  const std::string before = db.snapshot();
  EXPECT_EQ(message_of(move_project(db.conn(), "prj_none", "itm_x", kNow)),
            "folder_id 只接受 fld_ 开头的 id，收到 itm_x");
  EXPECT_EQ(message_of(move_project(db.conn(), "prj_none", "fld_none", kNow)), "找不到文件夹：fld_none");
  EXPECT_EQ(message_of(move_project(db.conn(), "prj_none", "fld_a", kNow)), "找不到项目：prj_none");
  EXPECT_EQ(message_of(move_project(db.conn(), "prj_none", std::nullopt, kNow)), "找不到项目：prj_none");
  EXPECT_EQ(db.snapshot(), before);
}

// Renaming to the same name writes nothing, not even updated_at or history. ContainerTable picks
// the table, so a project id looked up as a folder is not found. The label argument is the word
// the error message uses.
TEST(RenameContainer, WritesOnlyWhenTheNameChanges) {
  WriteDb db;
  db.folder("fld_a", "Work");
  db.project("prj_a", "Plan");
  ASSERT_TRUE(rename_container(db.conn(), ContainerTable::Folder, "文件夹", "fld_a", "Work", "T1"));
  ASSERT_TRUE(rename_container(db.conn(), ContainerTable::Project, "项目", "prj_a", "Plan B", "T2"));
  EXPECT_EQ(db.value("SELECT name, updated_at FROM folder"), "Work|T0");
  EXPECT_EQ(db.value("SELECT name, updated_at FROM project"), "Plan B|T2");
  EXPECT_THAT(db.history("fld_a"), IsEmpty());
  EXPECT_THAT(db.rows("SELECT target_kind, field, from_value, to_value, at FROM change"),
              ElementsAre("project|name|Plan|Plan B|T2"));
  EXPECT_EQ(message_of(rename_container(db.conn(), ContainerTable::Folder, "文件夹", "prj_a", "x", "T3")),
            "找不到文件夹：prj_a");
  EXPECT_EQ(message_of(rename_container(db.conn(), ContainerTable::Project, "项目", "prj_none", "x", "T3")),
            "找不到项目：prj_none");
}

// Only the named row changes; items in the project are left alone. Setting the status a row
// already has still logs a change, Active to Active.
TEST(SetContainerStatus, ChangesOnlyThatRowAndLogsTheStoredWords) {
  WriteDb db;
  db.folder("fld_a", "A");
  db.project("prj_a", "P", "'fld_a'");
  db.item("itm_a", "todo", "R", "project_id", "'prj_a'");
  ASSERT_TRUE(set_container_status(db.conn(), ContainerTable::Folder, "fld_a", model::ContainerStatus::Trashed, "T1"));
  ASSERT_TRUE(
      set_container_status(db.conn(), ContainerTable::Project, "prj_a", model::ContainerStatus::Active, "T2"));
  EXPECT_EQ(db.value("SELECT status, status_changed_at, updated_at FROM folder"), "Trashed|T1|T1");
  EXPECT_EQ(db.value("SELECT status, status_changed_at, updated_at FROM project"), "Active|T2|T2");
  EXPECT_EQ(db.value("SELECT deleted_at, updated_at FROM item"), "NULL|T0");
  EXPECT_THAT(db.rows("SELECT target_kind, field, from_value, to_value, at FROM change ORDER BY rowid"),
              ElementsAre("folder|status|Active|Trashed|T1", "project|status|Active|Active|T2"));
  EXPECT_EQ(message_of(set_container_status(db.conn(), ContainerTable::Project, "prj_none",
                                            model::ContainerStatus::Archived, "T3")),
            "找不到项目：prj_none");
  EXPECT_EQ(message_of(set_container_status(db.conn(), ContainerTable::Folder, "fld_none",
                                            model::ContainerStatus::Archived, "T3")),
            "找不到文件夹：fld_none");
}

// Deleting bins the project and marks its live items with deleted_at and deleted_with_parent.
// itm_3, binned on its own earlier, keeps its time and flag. Restore clears only the flagged
// items, so itm_3 stays binned.
TEST(DeleteAndRestoreProject, BringBackExactlyTheRecordsThatWentWithIt) {
  WriteDb db;
  db.project("prj_a", "Trip", "NULL", 0, "Archived");
  db.project("prj_b", "Other");
  db.item("itm_1", "todo", "one", "project_id", "'prj_a'");
  db.item("itm_2", "note", "two", "project_id", "'prj_a'");
  db.item("itm_3", "todo", "three", "project_id, deleted_at", "'prj_a', 'T_alone'");
  db.item("itm_4", "todo", "four", "project_id", "'prj_b'");

  ASSERT_TRUE(delete_project(db.conn(), "prj_a", "T1"));
  EXPECT_THAT(db.rows("SELECT id, deleted_at, deleted_with_parent, updated_at FROM item ORDER BY id"),
              ElementsAre("itm_1|T1|1|T1", "itm_2|T1|1|T1", "itm_3|T_alone|0|T0", "itm_4|NULL|0|T0"));
  EXPECT_EQ(db.value("SELECT status, status_changed_at, updated_at FROM project WHERE id = 'prj_a'"),
            "Trashed|T1|T1");

  ASSERT_TRUE(restore_project(db.conn(), "prj_a", "T2"));
  EXPECT_THAT(db.rows("SELECT id, deleted_at, deleted_with_parent, updated_at FROM item ORDER BY id"),
              ElementsAre("itm_1|NULL|0|T2", "itm_2|NULL|0|T2", "itm_3|T_alone|0|T0", "itm_4|NULL|0|T0"));
  // Active afterwards, whatever it was before it was binned.
  EXPECT_EQ(db.value("SELECT status, status_changed_at, updated_at FROM project WHERE id = 'prj_a'"),
            "Active|T2|T2");
  // Only the project gets history rows; the items binned and restored with it log none.
  EXPECT_THAT(db.history("prj_a"), ElementsAre("deleted|NULL|Trip|T1", "restored|NULL|Trip|T2"));
  EXPECT_THAT(db.rows("SELECT target_id FROM change WHERE target_kind = 'item'"), IsEmpty());

  EXPECT_EQ(message_of(delete_project(db.conn(), "prj_none", "T3")), "找不到项目：prj_none");
  EXPECT_EQ(message_of(restore_project(db.conn(), "prj_none", "T3")), "找不到项目：prj_none");
}

// Purging removes the project, all its items binned or not, and their attachments. It also removes
// every link from those items, to those items, or to the project. The attachment paths are
// returned and queued for deletion, and a single purged row is logged.
TEST(PurgeProject, RemovesItsRecordsAndEveryLinkToThemOrToIt) {
  WriteDb db;
  db.project("prj_a", "Trip");
  db.project("prj_b", "Other");
  db.person("psn_p", "Pat");
  db.item("itm_1", "todo", "one", "project_id", "'prj_a'");
  db.item("itm_2", "todo", "two", "project_id, deleted_at", "'prj_a', 'T1'");
  db.item("itm_3", "todo", "three", "project_id", "'prj_b'");
  db.attachment("att_1", "itm_1", "att_d1/a.txt");
  db.attachment("att_2", "itm_2", "att_d2/b.txt");
  db.attachment("att_3", "itm_3", "att_d3/c.txt");
  db.link("lnk_from", "itm_1", "person", "psn_p");
  db.link("lnk_to", "itm_3", "item", "itm_2");
  db.link("lnk_proj", "itm_3", "project", "prj_a");
  db.link("lnk_keep", "itm_3", "project", "prj_b");

  auto paths = purge_project(db.conn(), "prj_a", "T5");
  ASSERT_TRUE(paths) << paths.error().message();
  EXPECT_THAT(*paths, ElementsAre("att_d1/a.txt", "att_d2/b.txt"));
  EXPECT_THAT(db.rows("SELECT id FROM project"), ElementsAre("prj_b"));
  EXPECT_THAT(db.rows("SELECT id FROM item"), ElementsAre("itm_3"));
  EXPECT_THAT(db.rows("SELECT id FROM attachment"), ElementsAre("att_3"));
  EXPECT_THAT(db.rows("SELECT id FROM object_link"), ElementsAre("lnk_keep"));
  EXPECT_THAT(db.rows("SELECT rel_path FROM attachment_pending_deletion ORDER BY rel_path"),
              ElementsAre("att_d1/a.txt", "att_d2/b.txt"));
  EXPECT_THAT(db.rows("SELECT target_kind, target_id, field, from_value, to_value, at FROM change"),
              ElementsAre("project|prj_a|purged|Trip|NULL|T5"));
  EXPECT_EQ(message_of(purge_project(db.conn(), "prj_a", "T6")), "找不到项目：prj_a");
}

// Purging a folder moves its projects to the top level with status and ord unchanged, bumping only
// updated_at; their items are untouched.
TEST(PurgeFolder, LeavesItsProjectsAtTheTopLevelAsTheyWere) {
  WriteDb db;
  db.folder("fld_a", "Work", 0, "Trashed");
  db.project("prj_a", "A", "'fld_a'", 3, "Archived");
  db.project("prj_b", "B", "'fld_a'", 5);
  db.item("itm_1", "todo", "one", "project_id", "'prj_a'");
  ASSERT_TRUE(purge_folder(db.conn(), "fld_a", "T1"));
  EXPECT_THAT(db.rows("SELECT id FROM folder"), IsEmpty());
  EXPECT_THAT(db.rows("SELECT id, folder_id, status, ord, updated_at FROM project ORDER BY id"),
              ElementsAre("prj_a|NULL|Archived|3|T1", "prj_b|NULL|Active|5|T1"));
  EXPECT_EQ(db.value("SELECT project_id, updated_at FROM item"), "prj_a|T0");
  EXPECT_THAT(db.rows("SELECT target_kind, target_id, field, from_value, to_value, at FROM change"),
              ElementsAre("folder|fld_a|purged|Work|NULL|T1"));
  EXPECT_EQ(message_of(purge_folder(db.conn(), "fld_a", "T2")), "找不到文件夹：fld_a");
}

// Each id takes its position in the list as ord, across both tables. The unknown fld_none still
// uses slot 1, so fld_a gets 2 and prj_a gets 3. No updated_at or change row is written.
TEST(ReorderSidebar, PlacesFoldersAndProjectsOnOneAxis) {
  WriteDb db;
  db.folder("fld_a", "A", 9);
  db.project("prj_a", "A", "NULL", 9);
  db.project("prj_b", "B", "NULL", 9);
  ASSERT_TRUE(reorder_sidebar(db.conn(), {"prj_b", "fld_none", "fld_a", "prj_a"}));
  EXPECT_THAT(db.rows("SELECT id, ord, updated_at FROM folder"), ElementsAre("fld_a|2|T0"));
  EXPECT_THAT(db.rows("SELECT id, ord, updated_at FROM project ORDER BY ord"),
              ElementsAre("prj_b|0|T0", "prj_a|3|T0"));
  EXPECT_THAT(db.rows("SELECT * FROM change"), IsEmpty());
}

}  // namespace
}  // namespace tolvik::store::write
