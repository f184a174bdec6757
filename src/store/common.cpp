/*
 * Maps the Table enum to fixed table names and answers two checks shared by readers and writers:
 * an id's prefix and whether a row with an id exists.
 */
#include "store/common.hpp"

#include <array>
#include <string>

#include "store/columns.hpp"
#include "store/query.hpp"

namespace tolvik::store {

std::string_view table_name(Table table) {
  switch (table) {
    case Table::Item: return "item";
    case Table::Project: return "project";
    case Table::Folder: return "folder";
    case Table::Tag: return "tag";
    case Table::Person: return "person";
    case Table::Attachment: return "attachment";
  }
  // Reached only for a value outside the enumerators; it falls back to item.
  return "item";
}

StoreResult<void> expect_prefix(std::string_view field, std::string_view prefix, std::string_view id) {
  if (id.starts_with(prefix)) return {};
  return std::unexpected(StoreError(StoreError::WrongPrefix{std::string(id), std::string(field), std::string(prefix)}));
}

StoreResult<bool> exists(db::Connection& conn, Table table, std::string_view id) {
  // Built once and indexed by the enum's value, so its 6 entries follow the enum's order.
  static const std::array<std::string, 6> kSql = [] {
    std::array<std::string, 6> sql;
    for (int t = 0; t < 6; ++t)
      sql[t] = "SELECT count(*) FROM " + std::string(table_name(static_cast<Table>(t))) + " WHERE id = ?1";
    return sql;
  }();
  auto count = query::first<std::int64_t>(
      conn, kSql[static_cast<int>(table)], [](const db::Statement& s) { return col::int64(s, 0); }, id);
  if (!count) return std::unexpected(std::move(count.error()));
  // count(*) gives one row; any count above zero, duplicates included, answers true.
  return count->value_or(0) > 0;
}

}  // namespace tolvik::store
