// History rows: one row of `change` per field of one thing changing once.
#pragma once

#include <optional>
#include <string_view>

#include "db/sqlite.hpp"
#include "store/error.hpp"

namespace tolvik::store::write {

// The `target_kind` words of history rows.
namespace target {
inline constexpr std::string_view kItem = "item";
inline constexpr std::string_view kProject = "project";
inline constexpr std::string_view kFolder = "folder";
}  // namespace target

// Inserts one row with a fresh "chg_" id; an absent from or to is stored as
// NULL. Opens no transaction: it runs inside the caller's.
StoreResult<void> record_change(db::Connection& conn, std::string_view target_kind,
                                std::string_view target_id, std::string_view at, std::string_view field,
                                std::optional<std::string_view> from, std::optional<std::string_view> to);

}  // namespace tolvik::store::write
