#include "store/columns.hpp"

#include <sqlite3.h>


namespace tolvik::store::col {

namespace {

// A column's value, read through one call into SQLite: its type, text and
// length then come from the value itself, without each asking for the
// statement again. Such a value may be read this way while no other thread
// uses the connection, which every caller of a statement ensures.
sqlite3_value* value_of(const Statement& row, int column) { return sqlite3_column_value(row.raw(), column); }

constexpr std::string_view kText = "text";
constexpr std::string_view kInteger = "an integer";

db::DbError mismatch(const Statement& row, int column, std::string_view expected) {
  return db::DbError::conversion_failure(column, row.column_held(column), expected);
}

// The text of a TEXT value, valid until the statement steps again.
std::string_view text_of(sqlite3_value* value) {
  const auto* bytes = sqlite3_value_text(value);
  if (!bytes) return {};
  return std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(sqlite3_value_bytes(value)));
}

}  // namespace

DbResult<std::string> text(const Statement& row, int column) {
  auto view = text_view(row, column);
  if (!view) return std::unexpected(std::move(view.error()));
  return std::string(*view);
}

DbResult<std::string_view> text_view(const Statement& row, int column) {
  sqlite3_value* value = value_of(row, column);
  if (sqlite3_value_type(value) != SQLITE_TEXT) return std::unexpected(mismatch(row, column, kText));
  return text_of(value);
}

DbResult<std::optional<std::string>> optional_text(const Statement& row, int column) {
  auto view = optional_text_view(row, column);
  if (!view) return std::unexpected(std::move(view.error()));
  if (!*view) return std::optional<std::string>{};
  return std::optional<std::string>(std::string(**view));
}

DbResult<std::optional<std::string_view>> optional_text_view(const Statement& row, int column) {
  sqlite3_value* value = value_of(row, column);
  const int type = sqlite3_value_type(value);
  if (type == SQLITE_NULL) return std::optional<std::string_view>{};
  if (type != SQLITE_TEXT) return std::unexpected(mismatch(row, column, kText));
  return std::optional<std::string_view>(text_of(value));
}

DbResult<std::int64_t> int64(const Statement& row, int column) {
  sqlite3_value* value = value_of(row, column);
  if (sqlite3_value_type(value) != SQLITE_INTEGER) return std::unexpected(mismatch(row, column, kInteger));
  return sqlite3_value_int64(value);
}

DbResult<std::optional<std::int64_t>> optional_int64(const Statement& row, int column) {
  sqlite3_value* value = value_of(row, column);
  const int type = sqlite3_value_type(value);
  if (type == SQLITE_NULL) return std::optional<std::int64_t>{};
  if (type != SQLITE_INTEGER) return std::unexpected(mismatch(row, column, kInteger));
  return std::optional<std::int64_t>(sqlite3_value_int64(value));
}

DbResult<bool> flag(const Statement& row, int column) {
  auto value = int64(row, column);
  if (!value) return std::unexpected(value.error());
  return *value != 0;
}

}  // namespace tolvik::store::col
