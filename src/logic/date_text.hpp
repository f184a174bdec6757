// Writing and reading the numeric fields of date texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "logic/civil.hpp"

namespace tolvik::logic::date_text {

// Appends `value` in decimal, zero-padded to at least `width` characters with
// the sign counted in the width (-1 at width 4 is "-001").
void append_padded(std::string& out, std::int64_t value, int width);

// YYYY-MM-DD: four-digit year, two-digit month and day.
void append_date(std::string& out, const civil::Date& date);

// A decimal integer with an optional leading "+" or "-" and at least one
// digit, nothing else; none when it is not one or does not fit.
std::optional<std::int64_t> parse_signed(std::string_view text);

}  // namespace tolvik::logic::date_text
