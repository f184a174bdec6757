#include "store/write/containers.hpp"

#include <array>

#include "store/common.hpp"
#include "store/ids.hpp"
#include "store/write/attachments.hpp"
#include "store/write/history.hpp"
#include "store/write/sql.hpp"
#include "store/write/transaction.hpp"

namespace tolvik::store::write {

namespace {

using db::Connection;

// One statement text per container table, the fixed table name in place of "{}".
class PerTable {
 public:
  explicit PerTable(std::string_view pattern) {
    for (auto table : {ContainerTable::Folder, ContainerTable::Project}) {
      std::string text(pattern);
      text.replace(text.find("{}"), 2, container_table_name(table));
      texts_[static_cast<int>(table)] = std::move(text);
    }
  }
  const std::string& operator[](ContainerTable table) const { return texts_[static_cast<int>(table)]; }

 private:
  std::array<std::string, 2> texts_;
};

StoreResult<void> check_folder(Connection& conn, std::string_view folder_id) {
  if (auto prefix = expect_prefix("folder_id", ids::kFolder, folder_id); !prefix) return prefix;
  auto found = exists(conn, Table::Folder, folder_id);
  if (!found) return std::unexpected(found.error());
  if (!*found) return std::unexpected(StoreError::not_found(label::kFolder, std::string(folder_id)));
  return {};
}

// The stored name of the row; no row is NotFound with `label`.
StoreResult<std::string> stored_name(Connection& conn, ContainerTable table, const char* label,
                                     std::string_view id) {
  static const PerTable kSelect("SELECT name FROM {} WHERE id=?1");
  auto name = query::first<std::string>(conn, kSelect[table], sql::first_text, id);
  if (!name) return std::unexpected(name.error());
  if (!*name) return std::unexpected(StoreError::not_found(label, std::string(id)));
  return std::move(**name);
}

StoreResult<std::string> project_name(Connection& conn, std::string_view id) {
  return stored_name(conn, ContainerTable::Project, label::kProject, id);
}

StoreResult<void> unit(StoreResult<int>&& changed) {
  if (!changed) return std::unexpected(changed.error());
  return {};
}

}  // namespace

std::string_view container_table_name(ContainerTable table) {
  return table == ContainerTable::Folder ? "folder" : "project";
}

StoreResult<std::string> create_folder(Connection& conn, std::string_view name, std::string_view now) {
  static const std::string kInsert =
      "INSERT INTO folder (id, name, status, status_changed_at, collapsed, ord, created_at, updated_at) "
      "VALUES (?1, ?2, 'Active', ?3, 0, ?4, ?3, ?3)";
  return in_transaction(conn, [&]() -> StoreResult<std::string> {
    std::string id = ids::make(ids::kFolder);
    auto ord = next_container_ord(conn, std::nullopt);
    if (!ord) return std::unexpected(ord.error());
    if (auto inserted = sql::execute(conn, kInsert, id, name, now, *ord); !inserted)
      return std::unexpected(inserted.error());
    if (auto logged = record_change(conn, target::kFolder, id, now, "created", std::nullopt, name); !logged)
      return std::unexpected(logged.error());
    return id;
  });
}

StoreResult<std::string> create_project(Connection& conn, std::string_view name,
                                        std::optional<std::string_view> folder_id, std::string_view now) {
  static const std::string kInsert =
      "INSERT INTO project (id, folder_id, name, status, status_changed_at, ord, created_at, updated_at) "
      "VALUES (?1, ?2, ?3, 'Active', ?4, ?5, ?4, ?4)";
  return in_transaction(conn, [&]() -> StoreResult<std::string> {
    if (folder_id) {
      if (auto folder = check_folder(conn, *folder_id); !folder) return std::unexpected(folder.error());
    }
    std::string id = ids::make(ids::kProject);
    auto ord = next_container_ord(conn, folder_id);
    if (!ord) return std::unexpected(ord.error());
    if (auto inserted = sql::execute(conn, kInsert, id, folder_id, name, now, *ord); !inserted)
      return std::unexpected(inserted.error());
    if (auto logged = record_change(conn, target::kProject, id, now, "created", std::nullopt, name); !logged)
      return std::unexpected(logged.error());
    return id;
  });
}

StoreResult<void> move_project(Connection& conn, std::string_view project_id,
                               std::optional<std::string_view> folder_id, std::string_view now) {
  static const std::string kSelect = "SELECT folder_id FROM project WHERE id=?1";
  static const std::string kUpdate = "UPDATE project SET folder_id=?1, updated_at=?2 WHERE id=?3";
  return in_transaction(conn, [&]() -> StoreResult<void> {
    if (folder_id) {
      if (auto folder = check_folder(conn, *folder_id); !folder) return folder;
    }
    auto old = query::first<std::optional<std::string>>(conn, kSelect, sql::first_optional_text, project_id);
    if (!old) return std::unexpected(old.error());
    if (!*old) return std::unexpected(StoreError::not_found(label::kProject, std::string(project_id)));
    if (auto updated = sql::execute(conn, kUpdate, folder_id, now, project_id); !updated)
      return std::unexpected(updated.error());
    const std::optional<std::string_view> from = **old ? std::optional<std::string_view>(***old) : std::nullopt;
    return record_change(conn, target::kProject, project_id, now, "folder", from, folder_id);
  });
}

StoreResult<void> rename_container(Connection& conn, ContainerTable table, std::string_view not_found_label,
                                   std::string_view id, std::string_view name, std::string_view now) {
  static const PerTable kUpdate("UPDATE {} SET name=?1, updated_at=?2 WHERE id=?3");
  const std::string label(not_found_label);
  return in_transaction(conn, [&]() -> StoreResult<void> {
    auto old = stored_name(conn, table, label.c_str(), id);
    if (!old) return std::unexpected(old.error());
    if (*old == name) return {};
    if (auto updated = sql::execute(conn, kUpdate[table], name, now, id); !updated)
      return std::unexpected(updated.error());
    return record_change(conn, container_table_name(table), id, now, "name", *old, name);
  });
}

StoreResult<void> set_container_status(Connection& conn, ContainerTable table, std::string_view id,
                                       model::ContainerStatus status, std::string_view now) {
  static const PerTable kSelect("SELECT status FROM {} WHERE id=?1");
  static const PerTable kUpdate("UPDATE {} SET status=?1, status_changed_at=?2, updated_at=?2 WHERE id=?3");
  const char* label = table == ContainerTable::Project ? label::kProject : label::kFolder;
  return in_transaction(conn, [&]() -> StoreResult<void> {
    // The old status is logged as the text stored, read or not.
    auto old = query::first<std::string>(conn, kSelect[table], sql::first_text, id);
    if (!old) return std::unexpected(old.error());
    if (!*old) return std::unexpected(StoreError::not_found(label, std::string(id)));
    const std::string_view word = model::to_stored(status);
    if (auto updated = sql::execute(conn, kUpdate[table], word, now, id); !updated)
      return std::unexpected(updated.error());
    return record_change(conn, container_table_name(table), id, now, "status", **old, word);
  });
}

StoreResult<void> delete_project(Connection& conn, std::string_view id, std::string_view now) {
  static const std::string kBinRecords =
      "UPDATE item SET deleted_at=?1, deleted_with_parent=1, updated_at=?1 "
      "WHERE project_id=?2 AND deleted_at IS NULL";
  static const std::string kTrash =
      "UPDATE project SET status='Trashed', status_changed_at=?1, updated_at=?1 WHERE id=?2";
  return in_transaction(conn, [&]() -> StoreResult<void> {
    auto name = project_name(conn, id);
    if (!name) return std::unexpected(name.error());
    if (auto binned = unit(sql::execute(conn, kBinRecords, now, id)); !binned) return binned;
    if (auto trashed = unit(sql::execute(conn, kTrash, now, id)); !trashed) return trashed;
    return record_change(conn, target::kProject, id, now, "deleted", std::nullopt, *name);
  });
}

StoreResult<void> restore_project(Connection& conn, std::string_view id, std::string_view now) {
  static const std::string kRestoreRecords =
      "UPDATE item SET deleted_at=NULL, deleted_with_parent=0, updated_at=?1 "
      "WHERE project_id=?2 AND deleted_with_parent=1";
  static const std::string kActivate =
      "UPDATE project SET status='Active', status_changed_at=?1, updated_at=?1 WHERE id=?2";
  return in_transaction(conn, [&]() -> StoreResult<void> {
    auto name = project_name(conn, id);
    if (!name) return std::unexpected(name.error());
    if (auto restored = unit(sql::execute(conn, kRestoreRecords, now, id)); !restored) return restored;
    if (auto activated = unit(sql::execute(conn, kActivate, now, id)); !activated) return activated;
    return record_change(conn, target::kProject, id, now, "restored", std::nullopt, *name);
  });
}

StoreResult<std::vector<std::string>> purge_project(Connection& conn, std::string_view id, std::string_view now) {
  static const std::string kPaths =
      "SELECT a.rel_path FROM attachment a JOIN item i ON i.id = a.item_id WHERE i.project_id=?1 "
      "ORDER BY a.rowid";
  static const std::string kDropLinks =
      "DELETE FROM object_link WHERE "
      "(from_kind='item' AND from_id IN (SELECT id FROM item WHERE project_id=?1)) "
      "OR (to_kind='item' AND to_id IN (SELECT id FROM item WHERE project_id=?1)) "
      "OR (to_kind='project' AND to_id=?1)";
  static const std::string kDeleteRecords = "DELETE FROM item WHERE project_id=?1";
  static const std::string kDelete = "DELETE FROM project WHERE id=?1";
  return in_transaction(conn, [&]() -> StoreResult<std::vector<std::string>> {
    auto name = project_name(conn, id);
    if (!name) return std::unexpected(name.error());
    auto paths = query::collect<std::string>(conn, kPaths, sql::first_text, id);
    if (!paths) return std::unexpected(paths.error());
    if (auto dropped = sql::execute(conn, kDropLinks, id); !dropped) return std::unexpected(dropped.error());
    if (auto records = sql::execute(conn, kDeleteRecords, id); !records) return std::unexpected(records.error());
    if (auto deleted = sql::execute(conn, kDelete, id); !deleted) return std::unexpected(deleted.error());
    if (auto logged = record_change(conn, target::kProject, id, now, "purged", *name, std::nullopt); !logged)
      return std::unexpected(logged.error());
    if (auto listed = list_for_deletion(conn, *paths); !listed) return std::unexpected(listed.error());
    return std::move(*paths);
  });
}

StoreResult<void> purge_folder(Connection& conn, std::string_view id, std::string_view now) {
  static const std::string kRelease = "UPDATE project SET folder_id=NULL, updated_at=?1 WHERE folder_id=?2";
  static const std::string kDelete = "DELETE FROM folder WHERE id=?1";
  return in_transaction(conn, [&]() -> StoreResult<void> {
    auto name = stored_name(conn, ContainerTable::Folder, label::kFolder, id);
    if (!name) return std::unexpected(name.error());
    if (auto released = unit(sql::execute(conn, kRelease, now, id)); !released) return released;
    if (auto deleted = unit(sql::execute(conn, kDelete, id)); !deleted) return deleted;
    return record_change(conn, target::kFolder, id, now, "purged", *name, std::nullopt);
  });
}

StoreResult<std::int64_t> next_container_ord(Connection& conn, std::optional<std::string_view> folder_id) {
  static const std::string kInFolder = "SELECT max(ord) FROM project WHERE folder_id=?1";
  static const std::string kTopLevel =
      "SELECT max(m) FROM (SELECT max(ord) AS m FROM project WHERE folder_id IS NULL "
      "UNION ALL SELECT max(ord) FROM folder)";
  auto max = folder_id ? query::first<std::optional<std::int64_t>>(conn, kInFolder, sql::first_optional_int64,
                                                                     *folder_id)
                       : query::first<std::optional<std::int64_t>>(conn, kTopLevel, sql::first_optional_int64);
  if (!max) return std::unexpected(max.error());
  if (!*max || !**max) return 0;
  return ***max + 1;
}

StoreResult<void> reorder_sidebar(Connection& conn, const std::vector<std::string>& order) {
  static const PerTable kUpdate("UPDATE {} SET ord=?1 WHERE id=?2");
  return in_transaction(conn, [&]() -> StoreResult<void> {
    for (std::size_t n = 0; n < order.size(); ++n) {
      const auto table = order[n].starts_with(ids::kFolder) ? ContainerTable::Folder : ContainerTable::Project;
      if (auto updated = unit(sql::execute(conn, kUpdate[table], static_cast<std::int64_t>(n), order[n])); !updated)
        return updated;
    }
    return {};
  });
}

}  // namespace tolvik::store::write
