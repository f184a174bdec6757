/*
 * Sidebar commands for projects and folders. Most take the shared Managed state, run one store
 * call inside with_connection, and pass back the store's result or error unchanged, forwarding the
 * caller's `now` to the store. Reading the sidebar returns its folders and projects as a pair; the
 * writers create, rename, move, reorder, change status, delete, restore or purge a container. Two
 * commands do more than forward: collapsing a folder runs its own update, and purging a project
 * also discards the attachment files the store names, inside the same connection lambda.
 */
#include "attachment/storage.hpp"
#include "commands/records.hpp"
#include "commands/store_call.hpp"
#include "store/read.hpp"
#include "store/write/containers.hpp"

namespace tolvik::commands {

namespace {

using store::write::ContainerTable;

// Lends an optional string to the store as an optional view: none stays none. The view borrows
// from `text`, here a command's own parameter, which lives until the store call returns.
std::optional<std::string_view> view(const std::optional<std::string>& text) {
  return text ? std::optional<std::string_view>(*text) : std::nullopt;
}

}  // namespace

// The store gives one sidebar value; its two lists are moved out into a pair, folders first, which
// the result codec writes as a two-element JSON array.
CommandResult<std::pair<std::vector<model::Folder>, std::vector<model::Project>>> list_sidebar(Managed& managed) {
  auto sidebar = with_connection(managed, [](auto& conn) { return store::read::list_sidebar(conn); });
  if (!sidebar) return std::unexpected(std::move(sidebar.error()));
  return std::pair(std::move(sidebar->folders), std::move(sidebar->projects));
}

// Returns the id string that store::write::create_project gives back. An absent folder_id reaches
// the store as no view, not as an empty string.
CommandResult<std::string> create_project(Managed& managed, std::string name, std::optional<std::string> folder_id,
                                          std::string now) {
  return with_connection(
      managed, [&](auto& conn) { return store::write::create_project(conn, name, view(folder_id), now); });
}

CommandResult<std::string> create_folder(Managed& managed, std::string name, std::string now) {
  return with_connection(managed, [&](auto& conn) { return store::write::create_folder(conn, name, now); });
}

// This and set_folder_status share set_container_status and differ only in the ContainerTable they
// name.
CommandResult<void> set_project_status(Managed& managed, std::string id, model::ContainerStatus status,
                                       std::string now) {
  return with_connection(managed, [&](auto& conn) {
    return store::write::set_container_status(conn, ContainerTable::Project, id, status, now);
  });
}

CommandResult<void> set_folder_status(Managed& managed, std::string id, model::ContainerStatus status,
                                      std::string now) {
  return with_connection(managed, [&](auto& conn) {
    return store::write::set_container_status(conn, ContainerTable::Folder, id, status, now);
  });
}

CommandResult<void> set_folder_collapsed(Managed& managed, std::string id, bool collapsed) {
  // A sidebar detail: no history row, `updated_at` untouched, and an id that
  // names no folder simply changes nothing.
  return with_connection(managed, [&](auto& conn) -> store::StoreResult<void> {
    // The flag is bound as 1 or 0. The row count is never looked at, so an update that matches no
    // row still succeeds.
    auto changed = store::lift(conn.execute("UPDATE folder SET collapsed=?1 WHERE id=?2",
                                            static_cast<std::int64_t>(collapsed ? 1 : 0), id));
    if (!changed) return std::unexpected(std::move(changed.error()));
    return {};
  });
}

CommandResult<void> delete_project(Managed& managed, std::string id, std::string now) {
  return with_connection(managed, [&](auto& conn) { return store::write::delete_project(conn, id, now); });
}

CommandResult<void> restore_project(Managed& managed, std::string id, std::string now) {
  return with_connection(managed, [&](auto& conn) { return store::write::restore_project(conn, id, now); });
}

CommandResult<void> reorder_sidebar(Managed& managed, std::vector<std::string> ordered_ids) {
  return with_connection(managed, [&](auto& conn) { return store::write::reorder_sidebar(conn, ordered_ids); });
}

// Both renames use one store routine, passing the table together with its matching label constant.
CommandResult<void> rename_project(Managed& managed, std::string id, std::string name, std::string now) {
  return with_connection(managed, [&](auto& conn) {
    return store::write::rename_container(conn, ContainerTable::Project, store::label::kProject, id, name, now);
  });
}

CommandResult<void> rename_folder(Managed& managed, std::string id, std::string name, std::string now) {
  return with_connection(managed, [&](auto& conn) {
    return store::write::rename_container(conn, ContainerTable::Folder, store::label::kFolder, id, name, now);
  });
}

CommandResult<void> move_project(Managed& managed, std::string id, std::optional<std::string> folder_id,
                                 std::string now) {
  return with_connection(
      managed, [&](auto& conn) { return store::write::move_project(conn, id, view(folder_id), now); });
}

CommandResult<void> purge_project(Managed& managed, std::string id, std::string now) {
  // As for a record: the files go under the same lock, right after the commit.
  return with_connection(managed, [&](auto& conn) -> store::StoreResult<void> {
    // On success the store purge hands back the relative paths of the files to remove. On failure
    // nothing is discarded.
    auto rel_paths = store::write::purge_project(conn, id, now);
    if (!rel_paths) return std::unexpected(std::move(rel_paths.error()));
    // discard_all's result becomes the command's result, so a file failure is reported even though
    // the store purge itself succeeded.
    return attachment::storage::discard_all(conn, managed.data_dir->path, *rel_paths);
  });
}

// Unlike purge_project, no attachment files are discarded here; only the store purge runs.
CommandResult<void> purge_folder(Managed& managed, std::string id, std::string now) {
  return with_connection(managed, [&](auto& conn) { return store::write::purge_folder(conn, id, now); });
}

}  // namespace tolvik::commands
