// Reading stored words back into values, and the words to store. An unknown
// stored word is always an UnreadableValue naming the column and carrying the
// stored text; it never falls back to a default.
//
// Two forms of each reader: `read_stored_*` answers the value or the
// UnreadableValue (for code that has the text in hand), and `column_*` reads
// straight from a statement inside a row callback, answering the SQLite
// layer's conversion error with the UnreadableValue as its cause, which
// StoreError::from turns back into Unreadable.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>

#include "model/enums.hpp"
#include "model/reminder.hpp"
#include "shared/db/sqlite.hpp"
#include "store/error.hpp"

namespace tolvik::model {

// Column names an UnreadableValue reports.
namespace column {
inline constexpr std::string_view kKind = "kind";
inline constexpr std::string_view kStatus = "status";
inline constexpr std::string_view kReminderRule = "reminder_rule";
inline constexpr std::string_view kColor = "color";
inline constexpr std::string_view kProvenance = "provenance";
}  // namespace column

template <class T>
using Stored = std::expected<T, store::UnreadableValue>;

Stored<ItemKind> read_stored_item_kind(std::string_view word);                 // column "kind"
Stored<ItemStatus> read_stored_item_status(std::string_view word);             // column "status"
Stored<ContainerStatus> read_stored_container_status(std::string_view word);   // column "status"
Stored<TagColor> read_stored_tag_color(std::string_view word);                 // column "color"
Stored<LinkProvenance> read_stored_link_provenance(std::string_view word);     // column "provenance"

// A reminder from its two columns. A NULL rule is no reminder whatever the
// value; "on_due" ignores the value; "minutes_before" and "days_before" need
// a value. Anything else fails on column "reminder_rule" with the rule text.
Stored<std::optional<Reminder>> read_stored_reminder(std::optional<std::string_view> rule,
                                                     std::optional<std::int64_t> value);

// The two columns to write for a reminder; both NULL for none, the value
// NULL for OnDue.
struct StoredReminder {
  std::optional<std::string_view> rule;
  std::optional<std::int64_t> value;
  bool operator==(const StoredReminder&) const = default;
};
StoredReminder to_stored(const std::optional<Reminder>& reminder);

// ---- inside row callbacks ------------------------------------------------

// Turns a stored reading into the SQLite layer's result for `column`.
template <class T>
shared::db::DbResult<T> at_column(Stored<T>&& read, int column) {
  if (!read) return std::unexpected(read.error().at(column));
  return std::move(*read);
}

shared::db::DbResult<ItemKind> column_item_kind(const shared::db::Statement& row, int column);
shared::db::DbResult<ItemStatus> column_item_status(const shared::db::Statement& row, int column);
shared::db::DbResult<ContainerStatus> column_container_status(const shared::db::Statement& row, int column);
shared::db::DbResult<TagColor> column_tag_color(const shared::db::Statement& row, int column);
shared::db::DbResult<LinkProvenance> column_link_provenance(const shared::db::Statement& row, int column);
// The error, if any, is reported at `rule_column`.
shared::db::DbResult<std::optional<Reminder>> column_reminder(const shared::db::Statement& row, int rule_column,
                                                              int value_column);

}  // namespace tolvik::model
