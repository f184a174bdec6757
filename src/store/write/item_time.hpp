// The rules a record's time keeps on every write: a duration is positive,
// needs a time, and on a bare date is a whole number of days.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "store/error.hpp"

namespace tolvik::store::write {

// Checks, in this order: a duration below 1 (NonPositiveDuration); the shape
// of `at` (Unrecognised), then a bare date with a duration that is not a
// multiple of 1440 (PartialDayOnDate); a duration without `at`
// (DurationWithoutTime). The first failure is the answer.
StoreResult<void> check_item_time(const std::optional<std::string>& at, const std::optional<std::int64_t>& duration);

}  // namespace tolvik::store::write
