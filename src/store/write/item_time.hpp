// The rules a record's time keeps on every write: a duration is positive,
// needs a time, and on a bare date is a whole number of days.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/reminder_rule.hpp"
#include "store/error.hpp"

namespace tolvik::store::write {

// Checks, in this order: a duration below 1 (NonPositiveDuration); the shape
// of `at` (Unrecognised), then a bare date with a duration that is not a
// multiple of 1440 (PartialDayOnDate); a duration without `at`
// (DurationWithoutTime). The first failure is the answer.
StoreResult<void> check_item_time(const std::optional<std::string>& at, const std::optional<std::int64_t>& duration);

// The follow-up moment to store beside a reminder (`at` already checked).
// A rule whose moment cannot be written as a time text (years 0001 to 9999,
// and an amount that counts in 64-bit minutes) is refused as NotAllowed for
// the reminder, naming the amount: "超出范围的提前量 N 天" or "… N 分钟".
StoreResult<std::optional<std::string>> follow_up_to_store(const std::optional<model::Reminder>& reminder,
                                                           const std::optional<std::string>& at);

}  // namespace tolvik::store::write
