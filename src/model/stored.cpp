#include "model/stored.hpp"

#include <string>

namespace tolvik::model {

namespace {

template <class T>
Stored<T> or_unreadable(std::optional<T> parsed, std::string_view column, std::string_view word) {
  if (!parsed) return std::unexpected(store::UnreadableValue::make(std::string(column), std::string(word)));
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
  if (*rule == to_stored(Reminder::Rule::OnDue)) return std::optional(Reminder::on_due());
  if (value) {
    if (*rule == to_stored(Reminder::Rule::MinutesBefore)) return std::optional(Reminder::minutes_before(*value));
    if (*rule == to_stored(Reminder::Rule::DaysBefore)) return std::optional(Reminder::days_before(*value));
  }
  return std::unexpected(store::UnreadableValue::make(std::string(column::kReminderRule), std::string(*rule)));
}

StoredReminder to_stored(const std::optional<Reminder>& reminder) {
  if (!reminder) return {};
  if (reminder->rule == Reminder::Rule::OnDue) return {to_stored(reminder->rule), std::nullopt};
  return {to_stored(reminder->rule), reminder->amount};
}

shared::db::DbResult<ItemKind> column_item_kind(const shared::db::Statement& row, int column) {
  return at_column(read_stored_item_kind(row.column_text(column)), column);
}

shared::db::DbResult<ItemStatus> column_item_status(const shared::db::Statement& row, int column) {
  return at_column(read_stored_item_status(row.column_text(column)), column);
}

shared::db::DbResult<ContainerStatus> column_container_status(const shared::db::Statement& row, int column) {
  return at_column(read_stored_container_status(row.column_text(column)), column);
}

shared::db::DbResult<TagColor> column_tag_color(const shared::db::Statement& row, int column) {
  return at_column(read_stored_tag_color(row.column_text(column)), column);
}

shared::db::DbResult<LinkProvenance> column_link_provenance(const shared::db::Statement& row, int column) {
  return at_column(read_stored_link_provenance(row.column_text(column)), column);
}

shared::db::DbResult<std::optional<Reminder>> column_reminder(const shared::db::Statement& row, int rule_column,
                                                              int value_column) {
  auto rule = row.column_optional_text(rule_column);
  std::optional<std::string_view> rule_view;
  if (rule) rule_view = *rule;
  return at_column(read_stored_reminder(rule_view, row.column_optional_int64(value_column)), rule_column);
}

}  // namespace tolvik::model
