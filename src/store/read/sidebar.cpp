#include "store/read.hpp"
#include "store/query.hpp"
#include "store/read/rows.hpp"

namespace tolvik::store::read {

namespace {

const std::string kFoldersSql = select(kFolderColumns, "FROM folder ORDER BY ord");
const std::string kProjectsSql = select(qualified("p", kProjectColumns) + ", f.status",
                                        "FROM project p LEFT JOIN folder f ON f.id = p.folder_id ORDER BY p.ord");

}  // namespace

// Projects in archived or binned folders are listed like any other; the
// caller decides what to show from their effective status.
StoreResult<Sidebar> list_sidebar(Connection& conn) {
  auto folders = query::collect<model::Folder>(conn, kFoldersSql, folder_from_row);
  if (!folders) return std::unexpected(std::move(folders.error()));
  auto projects = query::collect<model::Project>(conn, kProjectsSql, project_from_row);
  if (!projects) return std::unexpected(std::move(projects.error()));
  return Sidebar{std::move(*folders), std::move(*projects)};
}

}  // namespace tolvik::store::read
