// The calendar's appearances of records within a window of bare dates.
#pragma once

#include <string_view>
#include <vector>

#include "model/records.hpp"

namespace tolvik::store::read {

// For each record with a time, in the given order: a record that does not
// repeat appears once when the date part of its `at` lies within from..to
// (byte comparison; only the start counts); a repeating one appears at each
// start the rule expansion gives, each copy carrying the expansion's warning.
// The result is stable-sorted by the appearance's start, byte order.
std::vector<model::Occurrence> expand_occurrences(const std::vector<model::Item>& records, std::string_view from,
                                                  std::string_view to);

}  // namespace tolvik::store::read
