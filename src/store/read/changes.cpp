// History rows, newest first. Rows with the same time come as SQLite gives them.
#include "store/read.hpp"
#include "store/query.hpp"
#include "store/read/rows.hpp"

namespace tolvik::store::read {

namespace {

const std::string kAllSql = select(kChangeColumns, "FROM change ORDER BY at DESC");
// The project's own rows and those of the records that are in it now.
const std::string kTimelineSql =
    select(kChangeColumns,
           "FROM change WHERE (target_kind='project' AND target_id=?1) "
           "OR (target_kind='item' AND target_id IN (SELECT id FROM item WHERE project_id=?1)) ORDER BY at DESC");

}  // namespace

StoreResult<std::vector<model::Change>> list_changes(Connection& conn) {
  return query::collect<model::Change>(conn, kAllSql, read_change);
}

StoreResult<std::vector<model::Change>> list_timeline(Connection& conn, std::string_view project_id) {
  return query::collect<model::Change>(conn, kTimelineSql, read_change, project_id);
}

}  // namespace tolvik::store::read
