// Folders and projects: creating, renaming, moving, status changes, binning,
// restoring and removing them, and the order of the sidebar.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/enums.hpp"
#include "db/sqlite.hpp"
#include "store/error.hpp"

namespace tolvik::store::write {

// The two container tables. Only these fixed names reach the SQL text; the
// name is also the history row's target kind.
enum class ContainerTable { Folder, Project };
std::string_view container_table_name(ContainerTable table);

// The new "fld_" id; the folder goes to the end of the top-level axis.
StoreResult<std::string> create_folder(db::Connection& conn, std::string_view name, std::string_view now);

// The new "prj_" id; the project goes to the end of its folder, or of the
// top-level axis. A folder id must begin with "fld_" and name a folder (of any
// status).
StoreResult<std::string> create_project(db::Connection& conn, std::string_view name,
                                        std::optional<std::string_view> folder_id, std::string_view now);

// Moves the project into the folder (none = the top level), keeping its order
// value and status; writes a "folder" history row even when it stays put.
StoreResult<void> move_project(db::Connection& conn, std::string_view project_id,
                               std::optional<std::string_view> folder_id, std::string_view now);

// Renames a folder or project; `not_found_label` names it in the NotFound
// error. The same name again writes nothing.
StoreResult<void> rename_container(db::Connection& conn, ContainerTable table,
                                   std::string_view not_found_label, std::string_view id, std::string_view name,
                                   std::string_view now);

// Sets the status of that one row only (what it means for its contents is
// worked out on read); the history row is written even when it is unchanged.
StoreResult<void> set_container_status(db::Connection& conn, ContainerTable table, std::string_view id,
                                       model::ContainerStatus status, std::string_view now);

// Bins the project and, with it, each of its records not already in the bin.
StoreResult<void> delete_project(db::Connection& conn, std::string_view id, std::string_view now);

// Makes the project active and brings back exactly the records that went to
// the bin with it.
StoreResult<void> restore_project(db::Connection& conn, std::string_view id, std::string_view now);

// Removes the project with all its records and every link to them or to it,
// and lists their attachment files for deletion. Answers those paths.
StoreResult<std::vector<std::string>> purge_project(db::Connection& conn, std::string_view id,
                                                    std::string_view now);

// Removes the folder; its projects move to the top level with their own status
// and order value, their records untouched.
StoreResult<void> purge_folder(db::Connection& conn, std::string_view id, std::string_view now);

// The next order value in the folder, or on the top-level axis (shared by
// folders and folder-less projects) without one; containers of every status
// count. Opens no transaction.
StoreResult<std::int64_t> next_container_ord(db::Connection& conn, std::optional<std::string_view> folder_id);

// Gives folders ("fld_" ids) and projects (any other id) the positions 0, 1,
// 2, ... in the given order, in one transaction. Unknown ids change nothing.
StoreResult<void> reorder_sidebar(db::Connection& conn, const std::vector<std::string>& order);

}  // namespace tolvik::store::write
