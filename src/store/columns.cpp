#include "store/columns.hpp"

#include <sqlite3.h>


namespace tolvik::store::col {

namespace {

int type_of(const Statement& row, int column) { return sqlite3_column_type(row.raw(), column); }

constexpr std::string_view kText = "text";
constexpr std::string_view kInteger = "an integer";

shared::db::DbError mismatch(const Statement& row, int column, std::string_view expected) {
  return shared::db::DbError::conversion_failure(column, row.column_held(column), expected);
}

std::string copy_text(const Statement& row, int column) {
  const auto* bytes = sqlite3_column_text(row.raw(), column);
  const int size = sqlite3_column_bytes(row.raw(), column);
  if (!bytes) return {};
  return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

}  // namespace

DbResult<std::string> text(const Statement& row, int column) {
  if (type_of(row, column) != SQLITE_TEXT) return std::unexpected(mismatch(row, column, kText));
  return copy_text(row, column);
}

DbResult<std::string_view> text_view(const Statement& row, int column) {
  if (type_of(row, column) != SQLITE_TEXT) return std::unexpected(mismatch(row, column, kText));
  const auto* bytes = sqlite3_column_text(row.raw(), column);
  const int size = sqlite3_column_bytes(row.raw(), column);
  if (!bytes) return std::string_view{};
  return std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

DbResult<std::optional<std::string>> optional_text(const Statement& row, int column) {
  const int type = type_of(row, column);
  if (type == SQLITE_NULL) return std::optional<std::string>{};
  if (type != SQLITE_TEXT) return std::unexpected(mismatch(row, column, kText));
  return std::optional<std::string>(copy_text(row, column));
}

DbResult<std::optional<std::string_view>> optional_text_view(const Statement& row, int column) {
  if (type_of(row, column) == SQLITE_NULL) return std::optional<std::string_view>{};
  auto text = text_view(row, column);
  if (!text) return std::unexpected(std::move(text.error()));
  return std::optional<std::string_view>(*text);
}

DbResult<std::int64_t> int64(const Statement& row, int column) {
  if (type_of(row, column) != SQLITE_INTEGER) return std::unexpected(mismatch(row, column, kInteger));
  return sqlite3_column_int64(row.raw(), column);
}

DbResult<std::optional<std::int64_t>> optional_int64(const Statement& row, int column) {
  const int type = type_of(row, column);
  if (type == SQLITE_NULL) return std::optional<std::int64_t>{};
  if (type != SQLITE_INTEGER) return std::unexpected(mismatch(row, column, kInteger));
  return std::optional<std::int64_t>(sqlite3_column_int64(row.raw(), column));
}

DbResult<bool> flag(const Statement& row, int column) {
  auto value = int64(row, column);
  if (!value) return std::unexpected(value.error());
  return *value != 0;
}

}  // namespace tolvik::store::col
