// The SQLite layer's helpers with their errors already turned into the
// store's, and the few one-column row mappers the writers share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shared/db/sqlite.hpp"
#include "store/error.hpp"

namespace tolvik::store::write::sql {

using shared::db::Connection;
using shared::db::DbResult;
using shared::db::Statement;

// Runs a statement that returns no rows; answers the number of rows changed.
template <class... Args>
StoreResult<int> execute(Connection& conn, const std::string& text, const Args&... args) {
  return lift(conn.execute(text, args...));
}

// The same, when the count does not matter.
template <class... Args>
StoreResult<void> run(Connection& conn, const std::string& text, const Args&... args) {
  auto changed = conn.execute(text, args...);
  if (!changed) return std::unexpected(StoreError(std::move(changed.error())));
  return {};
}

template <class T, class Map, class... Args>
StoreResult<std::optional<T>> query_one(Connection& conn, const std::string& text, Map&& map, const Args&... args) {
  return lift(conn.query_one<T>(text, std::forward<Map>(map), args...));
}

template <class T, class Map, class... Args>
StoreResult<std::vector<T>> query(Connection& conn, const std::string& text, Map&& map, const Args&... args) {
  return lift(conn.query<T>(text, std::forward<Map>(map), args...));
}

inline DbResult<std::string> first_text(Statement& row) { return row.column_text(0); }
inline DbResult<std::optional<std::string>> first_optional_text(Statement& row) {
  return row.column_optional_text(0);
}
inline DbResult<std::optional<std::int64_t>> first_optional_int64(Statement& row) {
  return row.column_optional_int64(0);
}

}  // namespace tolvik::store::write::sql
