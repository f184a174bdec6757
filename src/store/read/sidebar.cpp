#include "store/read.hpp"
#include "store/query.hpp"
#include "store/read/rows.hpp"

namespace tolvik::store::read {

namespace {

constexpr std::string_view kFoldersSql =
    "SELECT id, name, status, status_changed_at, collapsed, ord, created_at, updated_at FROM folder ORDER BY ord";
constexpr std::string_view kProjectsSql =
    "SELECT p.id, p.folder_id, p.name, p.status, p.status_changed_at, p.ord, p.created_at, p.updated_at, f.status "
    "FROM project p LEFT JOIN folder f ON f.id = p.folder_id ORDER BY p.ord";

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
