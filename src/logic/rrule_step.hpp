// The n-th candidate date of a repeat rule, by day-count arithmetic, so that
// its cost does not grow with the size of the step.
#pragma once

#include <cstdint>

#include "logic/civil.hpp"

namespace tolvik::logic::rrule {

enum class Freq { Daily, Weekly, Monthly, Yearly };

// The candidate `step` periods after `anchor` (step = INTERVAL × i, never
// negative). The anchor's month and day are taken as they were written and
// may be out of range:
// - DAILY and WEEKLY add days to the day number and carry the excess into
//   following months, a month number outside 1-12 counting 30 days and one
//   above 12 carrying into January of the next year. A day number that does
//   not exceed its month is left as it is (so day 0 stays day 0).
// - MONTHLY and YEARLY keep the anchor's day, lowered to the length of the
//   month they land in.
civil::Date candidate_date(Freq freq, const civil::Date& anchor, std::int64_t step);

}  // namespace tolvik::logic::rrule
