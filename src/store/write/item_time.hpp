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
// A rule that moves the moment outside years 1 to 9999 gives no time text
// and is refused as Unrecognised, carrying the moment it worked out to, or
// `at` itself when the amount does not even count in 64-bit minutes.
StoreResult<std::optional<std::string>> follow_up_to_store(const std::optional<model::Reminder>& reminder,
                                                           const std::optional<std::string>& at);

}  // namespace tolvik::store::write
