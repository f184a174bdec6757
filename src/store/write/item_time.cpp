#include "store/write/item_time.hpp"

#include "logic/follow_up.hpp"
#include "logic/timestamp.hpp"

namespace tolvik::store::write {

namespace {
std::string out_of_range(const model::Reminder& reminder) {
  const char* unit = reminder.rule == model::Reminder::Rule::DaysBefore ? " 天" : " 分钟";
  return "超出范围的提前量 " + std::to_string(reminder.amount) + unit;
}

// A worked-out moment keeps the time text's four-digit year only from 0001
// to 9999: other years come out as "-985-…", "10000-…" or "0000-…".
bool within_text_years(const std::string& moment) {
  return logic::timestamp::precision(moment).has_value() && !moment.starts_with("0000");
}
}  // namespace

StoreResult<void> check_item_time(const std::optional<std::string>& at, const std::optional<std::int64_t>& duration) {
  using logic::timestamp::Precision;
  if (duration && *duration < 1) return std::unexpected(StoreError(TimeError::non_positive_duration(*duration)));
  if (at) {
    auto precision = logic::timestamp::precision(*at);
    if (!precision) return std::unexpected(StoreError(precision.error()));
    if (*precision == Precision::Date && duration && *duration % 1440 != 0)
      return std::unexpected(StoreError(TimeError::partial_day_on_date()));
  } else if (duration) {
    return std::unexpected(StoreError(TimeError::duration_without_time()));
  }
  return {};
}

StoreResult<std::optional<std::string>> follow_up_to_store(const std::optional<model::Reminder>& reminder,
                                                           const std::optional<std::string>& at) {
  using logic::timestamp::Precision;
  auto follow_up = logic::reminder::follow_up_at(reminder, at);
  if (!reminder || !at || reminder->rule == model::Reminder::Rule::OnDue) return follow_up;
  const auto precision = logic::timestamp::precision(*at);
  if (!precision) return follow_up;
  // Minutes before a bare date do not apply; every other rule moves the time.
  if (reminder->rule == model::Reminder::Rule::MinutesBefore && *precision == Precision::Date) return follow_up;
  // `at` is a valid time here. The moment has no time text when the amount
  // does not count in 64-bit minutes, or when it lands outside years 0001 to
  // 9999; either way the amount is what the person has to change.
  if (!follow_up || !within_text_years(*follow_up))
    return std::unexpected(StoreError::not_allowed(label::kReminder, out_of_range(*reminder)));
  return follow_up;
}

}  // namespace tolvik::store::write
