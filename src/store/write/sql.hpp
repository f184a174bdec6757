// Statements that return no rows, with their errors already turned into the
// store's, and the few one-column row mappers the writers share. Queries go
// through store/query.hpp like the readers'.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "db/sqlite.hpp"
#include "store/columns.hpp"
#include "store/error.hpp"
#include "store/query.hpp"

namespace tolvik::store::write::sql {

using db::Connection;
using db::Statement;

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

// One-column row mappers for store::query, read as strictly as every other row.
inline StoreResult<std::string> first_text(const Statement& row) { return lift(col::text(row, 0)); }
inline StoreResult<std::optional<std::string>> first_optional_text(const Statement& row) {
  return lift(col::optional_text(row, 0));
}
inline StoreResult<std::optional<std::int64_t>> first_optional_int64(const Statement& row) {
  return lift(col::optional_int64(row, 0));
}

}  // namespace tolvik::store::write::sql
