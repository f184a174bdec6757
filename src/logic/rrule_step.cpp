#include "logic/rrule_step.hpp"

#include <algorithm>

namespace tolvik::logic::rrule {
namespace {

// Floor division by a positive divisor.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

// The day number `offset` days after `anchor`'s, carried month by month in
// effect but computed in constant time.
civil::Date add_days(const civil::Date& anchor, std::int64_t offset) {
  std::int64_t year = anchor.year;
  std::int64_t month = anchor.month;
  std::int64_t day = anchor.day + offset;
  if (day <= civil::month_length(year, month)) return {year, month, day};

  if (month < 1) {
    // 30-day months until January; the carry may end before reaching it.
    const std::int64_t months_to_january = 1 - month;
    const std::int64_t moved = std::min(months_to_january, (day - 1) / 30);
    month += moved;
    day -= 30 * moved;
    if (month < 1) return {year, month, day};
  } else if (month > 12) {
    day -= 30;
    month = 1;
    ++year;
  }
  // A real month and day ≥ 1 from here: plain day counting.
  return civil::civil_from_days(civil::days_from_civil(year, month, 1) + day - 1);
}

civil::Date clamp_day(std::int64_t year, std::int64_t month, std::int64_t day) {
  return {year, month, std::min(day, civil::month_length(year, month))};
}

}  // namespace

civil::Date candidate_date(Freq freq, const civil::Date& anchor, std::int64_t step) {
  switch (freq) {
    case Freq::Daily: return add_days(anchor, step);
    case Freq::Weekly: return add_days(anchor, 7 * step);
    case Freq::Monthly: {
      const std::int64_t index = anchor.year * 12 + (anchor.month - 1) + step;
      const std::int64_t year = floor_div(index, 12);
      return clamp_day(year, index - year * 12 + 1, anchor.day);
    }
    case Freq::Yearly: return clamp_day(anchor.year + step, anchor.month, anchor.day);
  }
  return anchor;
}

}  // namespace tolvik::logic::rrule
