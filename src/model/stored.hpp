// Reading stored words back into values, and the words to store. An unknown
// stored word is always an UnreadableValue naming the column and carrying the
// stored text; it never falls back to a default. The store's row reader
// (store/row_reader.hpp) reads the words of a row with these.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "model/enums.hpp"
#include "model/reminder_rule.hpp"

namespace tolvik::model {

// A stored text this build cannot turn into its value.
struct UnreadableValue {
  std::string field;  // the column name
  std::string value;  // the stored text

  static UnreadableValue make(std::string field, std::string value) { return {std::move(field), std::move(value)}; }
  std::string message() const;  // "unreadable {field}: {value}"
  bool operator==(const UnreadableValue&) const = default;
};

// Column names an UnreadableValue reports.
namespace column {
inline constexpr std::string_view kKind = "kind";
inline constexpr std::string_view kStatus = "status";
inline constexpr std::string_view kReminderRule = "reminder_rule";
inline constexpr std::string_view kColor = "color";
inline constexpr std::string_view kProvenance = "provenance";
}  // namespace column

template <class T>
using Stored = std::expected<T, UnreadableValue>;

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

}  // namespace tolvik::model
