// The two shapes a time text may have: a bare date (2026-08-01) or a minute
// time (2026-08-01T09:30, seconds optional). Only the shape is checked, so
// 2026-13-45 is a bare date.
#pragma once

#include <expected>
#include <string_view>

#include "logic/time_error.hpp"

namespace tolvik::logic::timestamp {

enum class Precision { Date, Minute };

// Unrecognised (carrying the whole text) for a text of neither shape.
std::expected<Precision, TimeError> precision(std::string_view text);

}  // namespace tolvik::logic::timestamp
