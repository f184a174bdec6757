// The follow-up moment stored beside a reminder rule, and the calendar
// arithmetic behind it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/reminder_rule.hpp"

namespace tolvik::logic::reminder {

// `at` moved by `minutes` (negative = earlier). A bare date stays a bare
// date; a minute time comes back as YYYY-MM-DDTHH:MM:00. Empty when `at` is
// not a time text, or when the moment does not fit 64-bit minutes.
std::optional<std::string> shift_minutes(std::string_view at, std::int64_t minutes);

// The moment to follow up on: the due time itself for OnDue, `at` less the
// minutes (minute times only) or the days. Empty without a reminder or a
// time, where the rule cannot apply, or when the amount is too large to
// count in minutes.
std::optional<std::string> follow_up_at(const std::optional<model::Reminder>& reminder,
                                        const std::optional<std::string>& at);

}  // namespace tolvik::logic::reminder
