// The strict column readers of every row mapper, the readers' and the
// writers'. A value whose stored type does not
// fit the field (a NULL where text is required, text in an integer column, a
// real number where an integer is required) is the SQLite layer's conversion
// failure, which the store reports as a database error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "db/sqlite.hpp"

namespace tolvik::store::col {

using db::DbResult;
using db::Statement;

// TEXT only.
DbResult<std::string> text(const Statement& row, int column);
// TEXT only, without a copy: the view lasts until the statement steps again.
DbResult<std::string_view> text_view(const Statement& row, int column);
// NULL gives none; otherwise TEXT only.
DbResult<std::optional<std::string>> optional_text(const Statement& row, int column);
// The same without a copy, lasting as long as text_view's.
DbResult<std::optional<std::string_view>> optional_text_view(const Statement& row, int column);
// INTEGER only.
DbResult<std::int64_t> int64(const Statement& row, int column);
// NULL gives none; otherwise INTEGER only.
DbResult<std::optional<std::int64_t>> optional_int64(const Statement& row, int column);
// An INTEGER, true when it is not 0.
DbResult<bool> flag(const Statement& row, int column);

}  // namespace tolvik::store::col
