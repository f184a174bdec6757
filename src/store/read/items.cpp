// Reads of records: each selects the item columns, maps the rows and hydrates.
#include <algorithm>
#include <string>

#include "store/columns.hpp"
#include "store/read.hpp"
#include "store/read/item_query.hpp"
#include "store/query.hpp"
#include "store/read/record_groups.hpp"
#include "store/read/rows.hpp"

namespace tolvik::store::read {

StoreResult<std::vector<model::Item>> list_items(Connection& conn, std::optional<std::string_view> project_id) {
  static const std::string project_sql = item_select("WHERE project_id = ?1 AND deleted_at IS NULL ORDER BY ord");
  static const std::string inbox_sql = item_select("WHERE project_id IS NULL AND deleted_at IS NULL ORDER BY ord");
  if (project_id) return hydrated_items(conn, project_sql, *project_id);
  return hydrated_items(conn, inbox_sql);
}

StoreResult<std::vector<model::Item>> all_items(Connection& conn) {
  // As the list's text is read (items_text.cpp): the records in stored order,
  // completed from the rows gathered for them, then put in ord order (ties in
  // stored order).
  GroupsLease groups;
  if (auto done = groups->read(conn); !done) return std::unexpected(std::move(done.error()));
  std::vector<model::Item> records;
  records.reserve(groups->records());
  auto read = query::each_row(conn, live_items_by_rowid_sql(), [&](const Statement& row) -> StoreResult<void> {
    auto record = item_from_row(row);
    if (!record) return std::unexpected(std::move(record.error()));
    if (auto filled = groups->fill(row.column_int64(kLiveItemRowid), *record); !filled) return filled;
    records.push_back(std::move(*record));
    return {};
  });
  if (!read) return std::unexpected(std::move(read.error()));
  const auto by_ord = [](const model::Item& a, const model::Item& b) { return a.ord < b.ord; };
  if (!std::is_sorted(records.begin(), records.end(), by_ord)) std::stable_sort(records.begin(), records.end(), by_ord);
  return records;
}

StoreResult<model::Item> get_item(Connection& conn, std::string_view id) {
  static const std::string sql = item_select("WHERE id = ?1");
  auto row = query::first<model::Item>(conn, sql, item_from_row, id);
  if (!row) return std::unexpected(std::move(row.error()));
  if (!*row) return std::unexpected(StoreError::not_found(label::kRecord, std::string(id)));
  std::vector<model::Item> one;
  one.push_back(std::move(**row));
  if (auto done = hydrate(conn, one); !done) return std::unexpected(std::move(done.error()));
  return std::move(one.front());
}

StoreResult<std::vector<model::Item>> list_trash(Connection& conn) {
  static const std::string sql =
      item_select("WHERE deleted_at IS NOT NULL AND deleted_with_parent = 0 ORDER BY deleted_at DESC");
  return hydrated_items(conn, sql);
}

}  // namespace tolvik::store::read
