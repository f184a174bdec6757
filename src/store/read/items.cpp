// Reads of records: each selects the item columns, maps the rows and hydrates.
#include <string>

#include "store/columns.hpp"
#include "store/read.hpp"
#include "store/read/item_query.hpp"
#include "store/query.hpp"
#include "store/read/rows.hpp"

namespace tolvik::store::read {

StoreResult<std::vector<model::Item>> list_items(Connection& conn, std::optional<std::string_view> project_id) {
  static const std::string project_sql = item_select("WHERE project_id = ?1 AND deleted_at IS NULL ORDER BY ord");
  static const std::string inbox_sql = item_select("WHERE project_id IS NULL AND deleted_at IS NULL ORDER BY ord");
  if (project_id) return hydrated_items(conn, project_sql, *project_id);
  return hydrated_items(conn, inbox_sql);
}

StoreResult<std::vector<model::Item>> all_items(Connection& conn) {
  static const std::string sql = item_select("WHERE deleted_at IS NULL ORDER BY ord");
  // Counted first, so that a large library's list is allocated once rather
  // than moved into ever larger blocks as it grows.
  auto count = query::first<std::int64_t>(conn, "SELECT count(*) FROM item WHERE deleted_at IS NULL",
                                          [](const Statement& row) { return col::int64(row, 0); });
  if (!count) return std::unexpected(std::move(count.error()));
  std::vector<model::Item> records;
  records.reserve(static_cast<std::size_t>(count->value_or(0)));
  if (auto done = query::collect_into(records, conn, sql, item_from_row); !done) {
    return std::unexpected(std::move(done.error()));
  }
  if (auto done = hydrate(conn, records); !done) return std::unexpected(std::move(done.error()));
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
