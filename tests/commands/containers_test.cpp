/*
 * Exercises the project and folder commands end to end through CommandFixture: each test makes
 * rows with the fixture's shortcuts, calls commands by name with JSON arguments, and checks the
 * answers against list_sidebar, list_changes or direct SQL counts. The fixture's ok, error and
 * refused helpers split outcomes into success values, AppError objects and refusals made before
 * the command ran, so each test says which of the three it expects. The sidebar lookups re-read
 * the whole sidebar on every call, so they always see the state left by the last command.
 */
#include <gtest/gtest.h>

#include <set>

#include "commands_support.hpp"

namespace tolvik::commands::testing {
namespace {

class ContainerCommands : public ::testing::Test, protected CommandFixture {
 protected:
  // Scans the project list, the second element of the list_sidebar answer; a missing id records a
  // non-fatal failure and yields null, so the test goes on and reports later mismatches too.
  OrderedJson sidebar_project(const std::string& id) {
    const auto sidebar = ok("list_sidebar");
    for (const auto& p : sidebar[1])
      if (p["id"] == id) return p;
    ADD_FAILURE() << "no project " << id;
    return nullptr;
  }
  // The same search over the folder list, the first element of the answer.
  OrderedJson sidebar_folder(const std::string& id) {
    const auto sidebar = ok("list_sidebar");
    for (const auto& f : sidebar[0])
      if (f["id"] == id) return f;
    ADD_FAILURE() << "no folder " << id;
    return nullptr;
  }
  // Flattens list_changes into "targetKind:field" strings so history can be compared as text; the
  // order is the one list_changes answers, which the newest-first check in MoveRenameAndStatus
  // relies on.
  std::vector<std::string> history_fields() {
    std::vector<std::string> out;
    for (const auto& c : ok("list_changes")) out.push_back(std::string(c["targetKind"]) + ":" + std::string(c["field"]));
    return out;
  }
};

// The sidebar is a two-element array, folders then projects; a project inside a folder is listed
// flat among the projects with its folderId, not nested in the folder entry, and passing folderId
// as null behaves like omitting it.
TEST_F(ContainerCommands, SidebarIsFoldersThenProjects) {
  const std::string folder = this->folder("F");
  const std::string top = project("顶层");
  auto inside = ok("create_project", {{"name", "里面"}, {"folderId", folder}, {"now", kNow}});
  auto also_top = ok("create_project", {{"name", "也在顶层"}, {"folderId", nullptr}, {"now", kNow}});

  auto sidebar = ok("list_sidebar");
  ASSERT_TRUE(sidebar.is_array());
  ASSERT_EQ(sidebar.size(), 2u);
  ASSERT_EQ(sidebar[0].size(), 1u);
  EXPECT_EQ(sidebar[0][0]["id"], folder);
  // Three projects: the one made by the shortcut, the one inside the folder and the one given an
  // explicit null folder.
  ASSERT_EQ(sidebar[1].size(), 3u);
  EXPECT_EQ(sidebar_project(top)["folderId"], nullptr);
  EXPECT_EQ(sidebar_project(inside)["folderId"], folder);
  EXPECT_EQ(sidebar_project(also_top)["folderId"], nullptr);

  // Archiving the folder shows through on its project's effective status only.
  ok("set_folder_status", {{"id", folder}, {"status", "archived"}, {"now", kNow}});
  // The project's own status stays active while effectiveStatus takes on its folder's archived
  // status.
  EXPECT_EQ(sidebar_project(inside)["status"], "active");
  EXPECT_EQ(sidebar_project(inside)["effectiveStatus"], "archived");
}

TEST_F(ContainerCommands, MoveRenameAndStatus) {
  const std::string folder = this->folder("F");
  const std::string p = project("P");
  // move_project answers null; calling it again with no folderId moves the project back to the top
  // level.
  EXPECT_EQ(ok("move_project", {{"id", p}, {"folderId", folder}, {"now", kNow}}), nullptr);
  EXPECT_EQ(sidebar_project(p)["folderId"], folder);
  EXPECT_EQ(ok("move_project", {{"id", p}, {"now", kNow}}), nullptr);
  EXPECT_EQ(sidebar_project(p)["folderId"], nullptr);

  // The rename is stamped later than kNow so the updatedAt check below can tell the rename's time
  // from the creation's.
  ok("rename_project", {{"id", p}, {"name", "新名"}, {"now", "2026-08-03T08:00"}});
  ok("rename_folder", {{"id", folder}, {"name", "新文件夹"}, {"now", kNow}});
  EXPECT_EQ(sidebar_project(p)["name"], "新名");
  EXPECT_EQ(sidebar_project(p)["updatedAt"], "2026-08-03T08:00");
  EXPECT_EQ(sidebar_folder(folder)["name"], "新文件夹");

  // A trashed project stays in the sidebar, with only its status changed.
  ok("set_project_status", {{"id", p}, {"status", "trashed"}, {"now", kNow}});
  EXPECT_EQ(sidebar_project(p)["status"], "trashed");

  // One history row per write; the order of rows with the same time is the store's.
  auto fields = history_fields();
  // Compared as a multiset because rows with the same time come in the store's order; seven rows:
  // two creations, two folder moves, two renames and one status change.
  EXPECT_EQ(std::multiset<std::string>(fields.begin(), fields.end()),
            (std::multiset<std::string>{"project:status", "folder:name", "project:name", "project:folder",
                                        "project:folder", "project:created", "folder:created"}));
  // The project rename comes first only because its later time puts it ahead of every row stamped
  // with kNow.
  EXPECT_EQ(fields.front(), "project:name");  // the newest
}

// Each case pairs a command with a well-formed id that no row has and the whole AppError expected,
// always with retryable false. A project id passed as folderId fails the prefix check as
// invalidInput, while an unknown folder id with the right prefix is notFound.
TEST_F(ContainerCommands, NotFoundLabelsAndWrongPrefixes) {
  const std::string project_id = "prj_00000000000070008000000000000003";
  const std::string folder_id = "fld_00000000000070008000000000000003";
  struct Case {
    std::string command;
    Json args;
    std::string code, message;
  };
  const std::vector<Case> cases = {
      {"rename_project", {{"id", project_id}, {"name", "x"}, {"now", kNow}}, "notFound", "找不到项目：" + project_id},
      {"rename_folder", {{"id", folder_id}, {"name", "x"}, {"now", kNow}}, "notFound", "找不到文件夹：" + folder_id},
      {"set_project_status",
       {{"id", project_id}, {"status", "active"}, {"now", kNow}},
       "notFound",
       "找不到项目：" + project_id},
      {"set_folder_status",
       {{"id", folder_id}, {"status", "active"}, {"now", kNow}},
       "notFound",
       "找不到文件夹：" + folder_id},
      {"create_project",
       {{"name", "x"}, {"folderId", project_id}, {"now", kNow}},
       "invalidInput",
       "folder_id 只接受 fld_ 开头的 id，收到 " + project_id},
      {"create_project", {{"name", "x"}, {"folderId", folder_id}, {"now", kNow}}, "notFound",
       "找不到文件夹：" + folder_id},
      {"delete_project", {{"id", project_id}, {"now", kNow}}, "notFound", "找不到项目：" + project_id},
      {"purge_folder", {{"id", folder_id}, {"now", kNow}}, "notFound", "找不到文件夹：" + folder_id},
  };
  // SCOPED_TRACE labels a failure with its command, so cases sharing one expected shape can be
  // told apart.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(error(c.command, c.args), (OrderedJson{{"code", c.code}, {"message", c.message}, {"retryable", false}}));
  }
}

// set_folder_collapsed takes no now argument; the test checks that it writes no change row and
// leaves updatedAt as it was.
TEST_F(ContainerCommands, SetFolderCollapsedWritesNoHistoryAndIgnoresAnUnknownId) {
  const std::string folder = this->folder("F");
  // Baselines taken before the toggles, so the final checks compare against what folder creation
  // alone left.
  const auto changes = scalar("SELECT count(*) FROM change");
  const auto updated = sidebar_folder(folder)["updatedAt"];

  EXPECT_EQ(ok("set_folder_collapsed", {{"id", folder}, {"collapsed", true}}), nullptr);
  EXPECT_EQ(sidebar_folder(folder)["collapsed"], true);
  // The collapsed column holds the boolean as 1 or 0.
  EXPECT_EQ(scalar("SELECT collapsed FROM folder"), 1);
  EXPECT_EQ(ok("set_folder_collapsed", {{"id", folder}, {"collapsed", false}}), nullptr);
  EXPECT_EQ(scalar("SELECT collapsed FROM folder"), 0);
  EXPECT_EQ(sidebar_folder(folder)["updatedAt"], updated);

  // An unknown id with the folder prefix and a text that is not an id both answer null rather than
  // an error, and neither adds a row nor changes the existing folder.
  EXPECT_EQ(ok("set_folder_collapsed", {{"id", "fld_00000000000070008000000000000009"}, {"collapsed", true}}),
            nullptr);
  EXPECT_EQ(ok("set_folder_collapsed", {{"id", "not an id"}, {"collapsed", true}}), nullptr);
  EXPECT_EQ(scalar("SELECT count(*) FROM folder"), 1);
  EXPECT_EQ(scalar("SELECT collapsed FROM folder"), 0);
  EXPECT_EQ(scalar("SELECT count(*) FROM change"), changes);
}

// Two items in one project: own is binned on its own before the project is deleted, while with is
// binned only through delete_project.
TEST_F(ContainerCommands, DeleteAndRestoreBringBackOnlyWhatWentWithTheProject) {
  const std::string p = project("P");
  const std::string own = item("自己进的回收站", {{"projectId", p}});
  const std::string with = item("跟着项目", {{"projectId", p}});
  ok("save_item", {{"id", own}, {"saveInput", {{"deleted", true}}}, {"now", kNow}});

  EXPECT_EQ(ok("delete_project", {{"id", p}, {"now", kNow}}), nullptr);
  // deletedWithParent marks the item that went with its project, and that item is kept out of
  // list_trash.
  EXPECT_EQ(ok("get_item", {{"id", with}})["deletedWithParent"], true);
  EXPECT_EQ(ok("list_trash").size(), 1u);  // only the record binned on its own

  // Restoring the project clears deletedAt only on the item that went with it; the item binned on
  // its own keeps its own time.
  EXPECT_EQ(ok("restore_project", {{"id", p}, {"now", kNow}}), nullptr);
  EXPECT_EQ(ok("get_item", {{"id", with}})["deletedAt"], nullptr);
  EXPECT_EQ(ok("get_item", {{"id", own}})["deletedAt"], kNow);
  EXPECT_EQ(sidebar_project(p)["status"], "active");
}

// Folders and projects share one ord sequence: positions in orderedIds become ord 0, 1, 2 whatever
// the kind of each id, and an empty list is accepted with a null answer.
TEST_F(ContainerCommands, ReorderSidebarSharesOneAxis) {
  const std::string f = folder("F");
  const std::string a = project("A");
  const std::string b = project("B");
  EXPECT_EQ(ok("reorder_sidebar", {{"orderedIds", {b, f, a}}}), nullptr);
  EXPECT_EQ(sidebar_project(b)["ord"], 0);
  EXPECT_EQ(sidebar_folder(f)["ord"], 1);
  EXPECT_EQ(sidebar_project(a)["ord"], 2);
  EXPECT_EQ(ok("reorder_sidebar", {{"orderedIds", Json::array()}}), nullptr);
}

// Each of two items gets a copy of the same source file; only the copy belonging to the item in
// the purged project must go.
TEST_F(ContainerCommands, PurgeProjectDeletesItsRecordsAndTheirFiles) {
  const std::string p = project("P");
  const std::string in_project = item("r", {{"projectId", p}});
  const std::string elsewhere = item("别处");
  const auto source = outside("notes.txt");
  write_file(source, "hello");
  // The source lies outside the data directory, so it is allowed through sources before
  // add_attachment copies it under attachments with its own rel_path.
  managed().sources->allow(std::vector<std::filesystem::path>{source});
  ok("add_attachment", {{"itemId", in_project}, {"sourcePath", source.string()}, {"now", kNow}});
  ok("add_attachment", {{"itemId", elsewhere}, {"sourcePath", source.string()}, {"now", kNow}});
  // The rel_path of each copy is read back by SQL because the add_attachment answers are not kept.
  const std::string gone =
      text("SELECT rel_path FROM attachment WHERE item_id = '" + in_project + "'");
  const std::string kept = text("SELECT rel_path FROM attachment WHERE item_id = '" + elsewhere + "'");

  EXPECT_EQ(ok("purge_project", {{"id", p}, {"now", kNow}}), nullptr);
  EXPECT_FALSE(std::filesystem::exists(attachments() / gone));
  EXPECT_TRUE(std::filesystem::exists(attachments() / kept));
  // An empty pending list shows the file was removed right away, with nothing queued for a later
  // retry.
  EXPECT_TRUE(pending().empty());
  EXPECT_EQ(scalar("SELECT count(*) FROM project"), 0);
  EXPECT_EQ(scalar("SELECT count(*) FROM item"), 1);
  // A second purge finds no project and answers the not-found message with the id.
  EXPECT_EQ(error("purge_project", {{"id", p}, {"now", kNow}})["message"], "找不到项目：" + p);
}

// Purging a folder keeps its project, which reappears at the top level with a null folderId.
TEST_F(ContainerCommands, PurgeFolderMovesItsProjectsToTheTopLevel) {
  const std::string f = folder("F");
  auto p = ok("create_project", {{"name", "P"}, {"folderId", f}, {"now", kNow}});
  EXPECT_EQ(ok("purge_folder", {{"id", f}, {"now", kNow}}), nullptr);
  auto sidebar = ok("list_sidebar");
  EXPECT_TRUE(sidebar[0].empty());
  ASSERT_EQ(sidebar[1].size(), 1u);
  EXPECT_EQ(sidebar[1][0]["id"], p);
  EXPECT_EQ(sidebar[1][0]["folderId"], nullptr);
}

// A short busy timeout on the core's connection makes the blocked write fail quickly instead of
// waiting.
TEST_F(ContainerCommands, ABusyDatabaseIsAnsweredAsRetryable) {
  {
    auto conn = db().conn();
    ASSERT_TRUE(conn->exec("PRAGMA busy_timeout = 20"));
  }
  // A second connection to the same database file takes an exclusive lock, so the command's write
  // cannot go ahead.
  auto other = db::Connection::open_default((data_dir() / "tolvik.db").string());
  ASSERT_TRUE(other);
  ASSERT_TRUE(other->exec("BEGIN EXCLUSIVE"));

  // The lock failure comes back as code db with retryable true, unlike the retryable false of
  // every other error in these tests.
  auto failed = error("create_folder", {{"name", "F"}, {"now", kNow}});
  EXPECT_EQ(failed["code"], "db");
  EXPECT_EQ(failed["retryable"], true);

  // Once the lock is released the same call succeeds and answers the new folder's id as a string.
  ASSERT_TRUE(other->exec("ROLLBACK"));
  EXPECT_TRUE(ok("create_folder", {{"name", "F"}, {"now", kNow}}).is_string());
}

}  // namespace
}  // namespace tolvik::commands::testing
