/*
 * Tests two reminder helpers. shift_minutes moves a date or date-time text by a signed number of
 * minutes. follow_up_at derives when a reminder fires from an optional reminder and an optional
 * due text. A date-time result comes back with :00 seconds, dropping any input seconds, and a bare
 * date stays a bare date. Any result that cannot be computed, including minute totals beyond 64
 * bits, is std::nullopt.
 */
#include "logic/follow_up.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace tolvik::logic::reminder {
namespace {

using model::Reminder;
// kMax and kMin sit at the edges of std::int64_t, where any further sum or product in the minute
// arithmetic overflows.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Rows cross month, leap-day and year boundaries: 2100 is not leap, 2000 is, and year zero is
// leap, so 0000-03-01T00:00 minus one minute gives 0000-02-29T23:59:00. Year -1 prints as -001. A
// bare date is taken at midnight and only its date is kept, so +90 minutes stays on 2026-08-01
// while -1 reaches 2026-07-31. Every field must have two digits.
TEST(ShiftMinutesTest, MovesAcrossCalendarBoundaries) {
  struct Case {
    std::string_view at;
    std::int64_t minutes;
    std::optional<std::string> expected;
  };
  for (const Case& c : {
           Case{"2026-03-01T00:10", -15, "2026-02-28T23:55:00"},
           Case{"2024-03-01", -1440, "2024-02-29"},
           Case{"2100-03-01", -1440, "2100-02-28"},
           Case{"2000-03-01", -1440, "2000-02-29"},
           Case{"2026-12-31T23:50", 30, "2027-01-01T00:20:00"},
           Case{"2026-08-01T09:30:45", 0, "2026-08-01T09:30:00"},
           Case{"2026-08-01", 90, "2026-08-01"},  // a bare date keeps its shape
           Case{"2026-08-01", -1, "2026-07-31"},
           Case{"1970-01-01T00:00", -1, "1969-12-31T23:59:00"},
           Case{"0000-03-01T00:00", -1, "0000-02-29T23:59:00"},
           Case{"0000-01-01", -1440, "-001-12-31"},
           // Out-of-range fields carry through the day count.
           Case{"2026-02-30", 0, "2026-03-02"},
           Case{"2026-13-01", 0, "2027-01-01"},
           Case{"2026-08-00", 0, "2026-07-31"},
           Case{"2026-08-01T24:00", 0, "2026-08-02T00:00:00"},
           Case{"2026-8-1", 0, std::nullopt},
           Case{"2026-08-01T9:30", 10, std::nullopt},
       }) {
    EXPECT_EQ(shift_minutes(c.at, c.minutes), c.expected) << c.at << " " << c.minutes;
  }
}

// kMin from 1970-01-01 still gives a value but kMin from the day before does not, which fits a
// shift counted in minutes from 1970-01-01 where that day is zero.
TEST(ShiftMinutesTest, ShiftBeyondSixtyFourBitsGivesNone) {
  EXPECT_EQ(shift_minutes("2026-08-01T09:30", kMax), std::nullopt);
  EXPECT_EQ(shift_minutes("1969-12-31", kMin), std::nullopt);
  EXPECT_TRUE(shift_minutes("1970-01-01", kMin).has_value());
}

// Rows walk the choices. No reminder or no due text gives nothing. on_due returns the due text
// unchanged and unparsed. minutes_before needs a date-time and refuses a bare date. days_before
// accepts both shapes. A negative amount moves later, so -5 minutes from 23:58 gives 00:03 the
// next day.
TEST(FollowUpAtTest, DerivesTheMoment) {
  struct Case {
    const char* name;
    std::optional<Reminder> reminder;
    std::optional<std::string> at;
    std::optional<std::string> expected;
  };
  for (const Case& c : {
           Case{"no reminder", std::nullopt, "2026-08-01T09:30", std::nullopt},
           Case{"no time", Reminder::on_due(), std::nullopt, std::nullopt},
           Case{"on due keeps the text", Reminder::on_due(), "2026-08-01T09:30:15", "2026-08-01T09:30:15"},
           Case{"on due is unchecked", Reminder::on_due(), "whenever", "whenever"},
           Case{"minutes before a time", Reminder::minutes_before(30), "2026-08-01T09:30", "2026-08-01T09:00:00"},
           Case{"minutes before a date", Reminder::minutes_before(30), "2026-08-01", std::nullopt},
           Case{"minutes before nonsense", Reminder::minutes_before(30), "soon", std::nullopt},
           Case{"negative minutes", Reminder::minutes_before(-5), "2026-08-01T23:58", "2026-08-02T00:03:00"},
           Case{"days before a date", Reminder::days_before(2), "2026-08-01", "2026-07-30"},
           Case{"days before a time", Reminder::days_before(1), "2026-03-01T08:15", "2026-02-28T08:15:00"},
           Case{"days before nonsense", Reminder::days_before(1), "2026-08-01T", std::nullopt},
           Case{"zero days", Reminder::days_before(0), "2026-08-01", "2026-08-01"},
           // Amounts whose minutes do not fit 64 bits.
           Case{"lowest minutes", Reminder::minutes_before(kMin), "2026-08-01T09:30", std::nullopt},
           Case{"highest minutes before 1970", Reminder::minutes_before(kMax), "0001-01-01T00:00", std::nullopt},
           Case{"days times 1440", Reminder::days_before(kMax / 1000), "2026-08-01", std::nullopt},
           Case{"negative days times 1440", Reminder::days_before(kMin / 1000), "2026-08-01", std::nullopt},
       }) {
    // In the 64-bit rows, subtracting kMin overflows from any start. kMax from year 0001 overflows
    // because that start is already far below zero. days_before(kMax / 1000) fails because
    // multiplying by 1440 passes 64 bits, so the day-to-minute product must be checked as well as
    // the shift.
    EXPECT_EQ(follow_up_at(c.reminder, c.at), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace tolvik::logic::reminder
