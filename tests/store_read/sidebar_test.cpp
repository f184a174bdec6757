// The sidebar: folders and projects by ord, each project's effective status.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "store/read.hpp"
#include "store/read/rows.hpp"
#include "store_read/fixture_support.hpp"

namespace tolvik::store::read {
namespace {

using model::ContainerStatus;
using testing::Fixture;

// Checks the whole rule table. A project whose own status is Archived or Trashed keeps it. An
// Active project takes its folder's status, and a folderless one stays Active. For example,
// Archived inside a Trashed folder reads Archived.
TEST(Sidebar, EffectiveStatusRule) {
  // One row of the table; folder is nullopt for a project that has no folder.
  struct Case {
    ContainerStatus own;
    std::optional<ContainerStatus> folder;
    ContainerStatus want;
  };
  const Case cases[] = {
      {ContainerStatus::Active, std::nullopt, ContainerStatus::Active},
      {ContainerStatus::Active, ContainerStatus::Active, ContainerStatus::Active},
      {ContainerStatus::Active, ContainerStatus::Archived, ContainerStatus::Archived},
      {ContainerStatus::Active, ContainerStatus::Trashed, ContainerStatus::Trashed},
      {ContainerStatus::Archived, ContainerStatus::Trashed, ContainerStatus::Archived},
      {ContainerStatus::Archived, std::nullopt, ContainerStatus::Archived},
      {ContainerStatus::Trashed, ContainerStatus::Archived, ContainerStatus::Trashed},
      {ContainerStatus::Trashed, ContainerStatus::Active, ContainerStatus::Trashed},
  };
  for (const auto& c : cases) {
    // The streamed text names the failing pair by its wire words, since a bare loop failure would
    // not show which row broke.
    EXPECT_EQ(effective_status(c.own, c.folder), c.want)
        << model::to_wire(c.own) << " in " << (c.folder ? model::to_wire(*c.folder) : "no folder");
  }
}

TEST(Sidebar, ListsBothByOrdWithEffectiveStatus) {
  Fixture db;
  // Folders go in out of ord order, so finding fld_0 first below shows the list is sorted by ord
  // rather than by insertion.
  db.folder("fld_2", "Trashed", 2, 1);
  db.folder("fld_0", "Archived", 0);
  db.project("prj_in_binned", "fld_2", "Archived", 3);
  db.project("prj_in_archived", "fld_0", "Active", 0);
  db.project("prj_top", std::nullopt, "Active", 1);
  // Foreign keys are off only around this insert, so prj_dangling can name a folder that does not
  // exist; later writes are checked again.
  db.exec("PRAGMA foreign_keys = OFF");
  db.project("prj_dangling", "fld_none", "Active", 2);
  db.exec("PRAGMA foreign_keys = ON");

  auto sidebar = list_sidebar(db.conn());
  ASSERT_TRUE(sidebar) << sidebar.error().message();
  ASSERT_EQ(sidebar->folders.size(), 2u);
  // Compares the whole folder, so every column read back must match what the fixture stored for
  // fld_0, including its derived name and its three timestamps.
  model::Folder want_folder;
  want_folder.id = "fld_0";
  want_folder.name = "fld_0 name";
  want_folder.status = ContainerStatus::Archived;
  want_folder.status_changed_at = "2026-07-02T10:00";
  want_folder.collapsed = false;
  want_folder.ord = 0;
  want_folder.created_at = "2026-07-01T10:00";
  want_folder.updated_at = "2026-07-03T10:00";
  EXPECT_EQ(sidebar->folders[0], want_folder);
  EXPECT_EQ(sidebar->folders[1].id, "fld_2");
  EXPECT_TRUE(sidebar->folders[1].collapsed);
  EXPECT_EQ(sidebar->folders[1].status, ContainerStatus::Trashed);

  // Projects come back by ord 0 to 3. The Active one in an Archived folder reads Archived, and the
  // top-level one stays Active. The one whose folder is missing keeps its own Active. The Archived
  // one in a Trashed folder keeps Archived.
  std::vector<std::pair<std::string, ContainerStatus>> projects;
  for (const auto& p : sidebar->projects) projects.emplace_back(p.id, p.effective_status);
  EXPECT_EQ(projects, (std::vector<std::pair<std::string, ContainerStatus>>{
                          {"prj_in_archived", ContainerStatus::Archived},
                          {"prj_top", ContainerStatus::Active},
                          {"prj_dangling", ContainerStatus::Active},
                          {"prj_in_binned", ContainerStatus::Archived},
                      }));
  model::Project want_project;
  want_project.id = "prj_in_archived";
  want_project.folder_id = "fld_0";
  want_project.name = "prj_in_archived name";
  want_project.status = ContainerStatus::Active;
  want_project.effective_status = ContainerStatus::Archived;
  want_project.status_changed_at = "2026-07-02T11:00";
  want_project.ord = 0;
  want_project.created_at = "2026-07-01T11:00";
  want_project.updated_at = "2026-07-03T11:00";
  EXPECT_EQ(sidebar->projects[0], want_project);
  // A folderless project reads back with no folder_id at all, not a placeholder id.
  EXPECT_EQ(sidebar->projects[1].folder_id, std::nullopt);
}

}  // namespace
}  // namespace tolvik::store::read
