/*
 * Writes one history row into `change`: a fresh id from the ids helper, then the seven columns
 * bound in order through sql::run, inside whatever transaction the caller holds.
 */
#include "store/write/history.hpp"

#include <string>

#include "store/ids.hpp"
#include "store/write/sql.hpp"

namespace tolvik::store::write {

StoreResult<void> record_change(db::Connection& conn, std::string_view target_kind,
                                std::string_view target_id, std::string_view at, std::string_view field,
                                std::optional<std::string_view> from, std::optional<std::string_view> to) {
  static const std::string kInsert =
      "INSERT INTO change (id, target_kind, target_id, at, field, from_value, to_value) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)";
  // A new id on each call, so two changes at one moment stay separate rows.
  const std::string id = ids::make(ids::kChange);
  return sql::run(conn, kInsert, id, target_kind, target_id, at, field, from, to);
}

}  // namespace tolvik::store::write
