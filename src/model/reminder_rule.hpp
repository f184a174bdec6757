// When to be nudged, kept as the rule the person chose. The moment it works
// out to is derived elsewhere and stored beside it.
#pragma once

#include <cstdint>
#include <string_view>

namespace tolvik::model {

struct Reminder {
  enum class Rule { OnDue, MinutesBefore, DaysBefore };

  Rule rule = Rule::OnDue;
  // Minutes for MinutesBefore, days for DaysBefore, always 0 for OnDue (the
  // factories keep it so, which makes == meaningful). No range is implied:
  // zero and negative amounts are kept as given. An hour is 60 minutes.
  std::int64_t amount = 0;

  static constexpr Reminder on_due() { return {Rule::OnDue, 0}; }
  static constexpr Reminder minutes_before(std::int64_t minutes) { return {Rule::MinutesBefore, minutes}; }
  static constexpr Reminder days_before(std::int64_t days) { return {Rule::DaysBefore, days}; }

  bool operator==(const Reminder&) const = default;
};

inline constexpr Reminder::Rule kReminderRules[] = {Reminder::Rule::OnDue, Reminder::Rule::MinutesBefore,
                                                    Reminder::Rule::DaysBefore};

// The value of the JSON object's "rule" key.
constexpr std::string_view to_wire(Reminder::Rule rule) {
  switch (rule) {
    case Reminder::Rule::OnDue: return "onDue";
    case Reminder::Rule::MinutesBefore: return "minutesBefore";
    case Reminder::Rule::DaysBefore: return "daysBefore";
  }
  return {};
}

// The word in the `reminder_rule` column.
constexpr std::string_view to_stored(Reminder::Rule rule) {
  switch (rule) {
    case Reminder::Rule::OnDue: return "on_due";
    case Reminder::Rule::MinutesBefore: return "minutes_before";
    case Reminder::Rule::DaysBefore: return "days_before";
  }
  return {};
}

// The key that carries the amount in the JSON object ("minutes", "days"), or
// empty for OnDue, which carries nothing.
constexpr std::string_view amount_key(Reminder::Rule rule) {
  switch (rule) {
    case Reminder::Rule::OnDue: return {};
    case Reminder::Rule::MinutesBefore: return "minutes";
    case Reminder::Rule::DaysBefore: return "days";
  }
  return {};
}

}  // namespace tolvik::model
