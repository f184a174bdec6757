// A time or duration the rules refuse. The time rules find it and the store
// reports it, so it sits with the rules.
#pragma once

#include <cstdint>
#include <string>

namespace tolvik::logic {

struct TimeError {
  enum class Kind { Unrecognised, PartialDayOnDate, DurationWithoutTime, NonPositiveDuration };
  Kind kind;
  std::string text;           // Unrecognised: the offending text
  std::int64_t minutes = 0;   // NonPositiveDuration: the duration

  static TimeError unrecognised(std::string text) { return {Kind::Unrecognised, std::move(text), 0}; }
  static TimeError partial_day_on_date() { return {Kind::PartialDayOnDate, {}, 0}; }
  static TimeError duration_without_time() { return {Kind::DurationWithoutTime, {}, 0}; }
  static TimeError non_positive_duration(std::int64_t minutes) { return {Kind::NonPositiveDuration, {}, minutes}; }

  // The text the person sees.
  std::string message() const;
  bool operator==(const TimeError&) const = default;
};

}  // namespace tolvik::logic
