/*
 * Turns words read from stored columns into model values. Each parse_* result is wrapped so that a
 * word no parser accepts becomes an UnreadableValue naming the column and the word. A reminder is
 * read from its two columns and split back into them for writing.
 */
#include "model/stored.hpp"

#include <string>

namespace tolvik::model {

// Produces text of the form "unreadable <field>: <value>".
std::string UnreadableValue::message() const { return "unreadable " + field + ": " + value; }

namespace {

template <class T>
Stored<T> or_unreadable(std::optional<T> parsed, std::string_view column, std::string_view word) {
  // The column and word are copied into strings, so the error owns them independently of the views
  // it was given.
  if (!parsed) return std::unexpected(UnreadableValue::make(std::string(column), std::string(word)));
  return *parsed;
}

}  // namespace

Stored<ItemKind> read_stored_item_kind(std::string_view word) {
  return or_unreadable(parse_item_kind(word), column::kKind, word);
}

Stored<ItemStatus> read_stored_item_status(std::string_view word) {
  return or_unreadable(parse_item_status(word), column::kStatus, word);
}

Stored<ContainerStatus> read_stored_container_status(std::string_view word) {
  return or_unreadable(parse_stored_container_status(word), column::kStatus, word);
}

Stored<TagColor> read_stored_tag_color(std::string_view word) {
  return or_unreadable(parse_tag_color(word), column::kColor, word);
}

Stored<LinkProvenance> read_stored_link_provenance(std::string_view word) {
  return or_unreadable(parse_link_provenance(word), column::kProvenance, word);
}

Stored<std::optional<Reminder>> read_stored_reminder(std::optional<std::string_view> rule,
                                                     std::optional<std::int64_t> value) {
  if (!rule) return std::optional<Reminder>{};
  // OnDue is accepted whatever the value column holds, and its amount is always 0.
  if (*rule == to_stored(Reminder::Rule::OnDue)) return std::optional(Reminder::on_due());
  // The other two rules need a value. A minutes_before rule with a null value, or any unknown rule
  // word, falls through to the unreadable error.
  if (value) {
    if (*rule == to_stored(Reminder::Rule::MinutesBefore)) return std::optional(Reminder::minutes_before(*value));
    if (*rule == to_stored(Reminder::Rule::DaysBefore)) return std::optional(Reminder::days_before(*value));
  }
  return std::unexpected(UnreadableValue::make(std::string(column::kReminderRule), std::string(*rule)));
}

StoredReminder to_stored(const std::optional<Reminder>& reminder) {
  if (!reminder) return {};
  // OnDue stores a null value, which the reader accepts. minutes_before(60) is stored as
  // {"minutes_before", 60} and read back equal.
  if (reminder->rule == Reminder::Rule::OnDue) return {to_stored(reminder->rule), std::nullopt};
  return {to_stored(reminder->rule), reminder->amount};
}

}  // namespace tolvik::model
