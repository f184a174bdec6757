// Expanding a record's repeat rule (a small subset of RFC 5545 RRULE) into
// the starts of its appearances within a window of dates. Anything outside
// the subset shows the record once, at its own start, with a warning that
// says why; expansion itself never fails.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvik::logic::rrule {

struct Expansion {
  std::vector<std::string> starts;     // appearance starts, ascending
  std::optional<std::string> warning;  // set when the rule fell back to one appearance

  bool operator==(const Expansion&) const = default;
};

// `anchor` is the record's own `at` (a bare date or a minute time); `from`
// and `to` are inclusive bare dates. At most 1000 candidates are examined,
// counted from the anchor.
Expansion expand_rrule(std::string_view rule, std::string_view anchor, std::string_view from, std::string_view to);

// "MO" … "SU" for a civil date (month and day carry over when out of range).
std::string_view weekday_code(std::int64_t year, std::int64_t month, std::int64_t day);

}  // namespace tolvik::logic::rrule
