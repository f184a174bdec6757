// The store's one way of running a query, for readers and writers alike:
// the statement taken from the connection's statement cache (every query's
// text is fixed, so the cache stays small), parameters bound, every row
// mapped, and handed back when the call ends. The first failing row fails the
// whole query. Errors come back as the store's.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/sqlite.hpp"
#include "store/error.hpp"

namespace tolvik::store::query {

// Calls `on_row(stmt)` for each row; it answers StoreResult<void>.
template <class OnRow, class... Args>
StoreResult<void> each_row(db::Connection& conn, std::string_view sql, OnRow&& on_row, const Args&... args) {
  auto stmt = conn.prepare_bound(std::string(sql), args...);
  if (!stmt) return std::unexpected(StoreError(std::move(stmt.error())));
  while (true) {
    auto more = stmt->step();
    if (!more) return std::unexpected(StoreError(std::move(more.error())));
    if (!*more) return {};
    if (auto done = on_row(*stmt); !done) return std::unexpected(StoreError(std::move(done.error())));
  }
}

// Every row mapped by `map(stmt)`, which answers StoreResult<T>, added to
// `rows` (which the caller may have reserved).
template <class T, class Map, class... Args>
StoreResult<void> collect_into(std::vector<T>& rows, db::Connection& conn, std::string_view sql, Map&& map,
                               const Args&... args) {
  return each_row(
      conn, sql,
      [&](const db::Statement& stmt) -> StoreResult<void> {
        auto row = map(stmt);
        if (!row) return std::unexpected(std::move(row.error()));
        rows.push_back(std::move(*row));
        return {};
      },
      args...);
}

// Every row mapped by `map(stmt)`, which answers StoreResult<T>.
template <class T, class Map, class... Args>
StoreResult<std::vector<T>> collect(db::Connection& conn, std::string_view sql, Map&& map,
                                    const Args&... args) {
  std::vector<T> rows;
  if (auto done = collect_into(rows, conn, sql, map, args...); !done) return std::unexpected(std::move(done.error()));
  return rows;
}

// The first row mapped, or none when there is no row.
template <class T, class Map, class... Args>
StoreResult<std::optional<T>> first(db::Connection& conn, std::string_view sql, Map&& map,
                                    const Args&... args) {
  auto stmt = conn.prepare_bound(std::string(sql), args...);
  if (!stmt) return std::unexpected(StoreError(std::move(stmt.error())));
  auto more = stmt->step();
  if (!more) return std::unexpected(StoreError(std::move(more.error())));
  if (!*more) return std::optional<T>{};
  auto row = map(*stmt);
  if (!row) return std::unexpected(StoreError(std::move(row.error())));
  return std::optional<T>(std::move(*row));
}

}  // namespace tolvik::store::query
