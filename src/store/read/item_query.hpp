// Shared by the record readers: the item SELECT and running it into hydrated records.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/records.hpp"
#include "store/read.hpp"
#include "store/query.hpp"
#include "store/read/rows.hpp"
#include "store/record_row.hpp"

namespace tolvik::store::read {

// "SELECT <the item columns> FROM item " followed by `rest`.
inline std::string item_select(std::string_view rest) {
  std::string sql = "SELECT ";
  sql += kItemColumns;
  sql += " FROM item ";
  sql += rest;
  return sql;
}

// Every live record in stored order, which needs no sort in SQLite, with its
// rowid after the item columns (at kLiveItemRowid): the reads of the whole
// library complete each record from the rows gathered for that rowid
// (record_groups.hpp) and put the records in ord order themselves.
inline const std::string& live_items_by_rowid_sql() {
  static const std::string sql = [] {
    std::string columns(kItemColumns);
    columns += ", rowid";
    return select(columns, "FROM item WHERE deleted_at IS NULL ORDER BY rowid");
  }();
  return sql;
}
inline constexpr int kLiveItemRowid = RecordRow<model::fields::kItem>::kColumnCount;

// The rows of `sql` as records, in the order they come, then hydrated.
template <class... Args>
StoreResult<std::vector<model::Item>> hydrated_items(Connection& conn, std::string_view sql, const Args&... args) {
  auto records = query::collect<model::Item>(conn, sql, item_from_row, args...);
  if (!records) return records;
  if (auto done = hydrate(conn, *records); !done) return std::unexpected(std::move(done.error()));
  return records;
}

}  // namespace tolvik::store::read
