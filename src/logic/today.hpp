// Sorting one day's records into the bands of the today list.
#pragma once

#include <string_view>
#include <vector>

#include "model/records.hpp"

namespace tolvik::logic::today {

// Open to-dos and scheduled events with a time, at most one row each:
// overdue when a non-repeating record's date is before `today`, timed or
// unscheduled when it (or, for a repeating record, an appearance) falls on
// `today`. Rows come sorted by band, timed rows by the record's own `at`,
// the others by `ord`; ties keep the order the records came in.
std::vector<model::TodayRow> today_rows(std::vector<model::Item> records, std::string_view today);

}  // namespace tolvik::logic::today
