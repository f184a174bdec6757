/*
 * Read commands that each take the connection through with_connection and make one store read. The
 * exceptions are the view-preference pair: get_view_pref borrows the database connection directly
 * and returns a bare optional, and set_view_pref writes the row itself with an upsert.
 */
#include "commands/records.hpp"
#include "commands/store_call.hpp"
#include "store/read.hpp"

namespace tolvik::commands {

CommandResult<std::vector<model::Change>> list_changes(Managed& managed) {
  return with_connection(managed, [](auto& conn) { return store::read::list_changes(conn); });
}

CommandResult<std::vector<model::Change>> list_timeline(Managed& managed, std::string project_id) {
  return with_connection(managed, [&](auto& conn) { return store::read::list_timeline(conn, project_id); });
}

CommandResult<std::vector<model::ObjectLink>> list_links(Managed& managed) {
  return with_connection(managed, [](auto& conn) { return store::read::list_links(conn); });
}

CommandResult<model::ItemLinks> list_item_links(Managed& managed, std::string item_id) {
  return with_connection(managed, [&](auto& conn) { return store::read::list_item_links(conn, item_id); });
}

std::optional<model::ViewPref> get_view_pref(Managed& managed, std::string scope) {
  // Without with_connection there is no error path, so whatever the store read returns is answered
  // as is.
  auto conn = managed.db->conn();
  return store::read::get_view_pref(conn.get(), scope);
}

CommandResult<void> set_view_pref(Managed& managed, std::string scope, std::string sort, std::string group) {
  // "group" is an SQL keyword, hence the quoted column name. Nothing checks
  // that the scope names a project or folder, or what the texts hold.
  return with_connection(managed, [&](auto& conn) -> store::StoreResult<void> {
    // The update clause reuses ?2 and ?3, so a repeated scope replaces both texts with the values
    // bound once.
    auto changed = store::lift(conn.execute(
        "INSERT INTO view_pref (scope, sort, \"group\") VALUES (?1, ?2, ?3) "
        "ON CONFLICT(scope) DO UPDATE SET sort = ?2, \"group\" = ?3",
        scope, sort, group));
    // The changed-row count is dropped; only the error is passed on.
    if (!changed) return std::unexpected(std::move(changed.error()));
    return {};
  });
}

}  // namespace tolvik::commands
