/*
 * Tests expand_rrule, which turns a recurrence rule text, an anchor start and a from/to window
 * into the starts inside the window plus an optional warning, and its helpers weekday_code and
 * candidate_date. ExpandTest rows must expand with no warning. FallbackTest rows must fall back to
 * the anchor alone, with an exact warning text. Further tests pin the 1000-candidate cap, step
 * arithmetic wider than 32 bits, the stop after year 9999, and agreement with a plain
 * month-by-month carry.
 */
#include "logic/rrule.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "logic/civil.hpp"
#include "logic/rrule_step.hpp"

namespace tolvik::logic::rrule {
namespace {

using Starts = std::vector<std::string>;

// One expansion row: anchor is the first start, from and to bound the window by date on both ends,
// and starts is the exact ordered output.
struct ExpandCase {
  const char* name;
  std::string rule;
  std::string anchor;
  std::string from;
  std::string to;
  Starts starts;
};

// PrintTo lets gtest print a failing row as its rule and anchor.
void PrintTo(const ExpandCase& c, std::ostream* os) { *os << c.rule << " @ " << c.anchor; }

class ExpandTest : public ::testing::TestWithParam<ExpandCase> {};

// Both fields are checked, so a row that expands right but also warns still fails.
TEST_P(ExpandTest, YieldsTheseStartsWithoutWarning) {
  const ExpandCase& c = GetParam();
  const Expansion e = expand_rrule(c.rule, c.anchor, c.from, c.to);
  EXPECT_EQ(e.starts, c.starts);
  EXPECT_EQ(e.warning, std::nullopt);
}

// Rows fix how a rule is read. Keys and values are trimmed, including Unicode spaces, and fully
// Unicode upper-cased. Empty parts are skipped, a later part overrides an earlier one, and
// INTERVAL takes a plus sign and leading zeros. COUNT counts from the anchor, not the window.
// UNTIL is compared by date only and accepts compact, eight-digit and dashed forms. Monthly and
// yearly candidates clamp the anchor day per month without drifting. From 2023-11-06, 2026-08-01
// is the 1000th daily candidate and 2026-08-02 would be the 1001st.
INSTANTIATE_TEST_SUITE_P(
    Rules, ExpandTest,
    ::testing::Values(
        ExpandCase{"WeeklyOnAnchorWeekday", "FREQ=WEEKLY;BYDAY=MO", "2026-07-06T09:30", "2026-07-01", "2026-07-31",
                   {"2026-07-06T09:30", "2026-07-13T09:30", "2026-07-20T09:30", "2026-07-27T09:30"}},
        ExpandCase{"LowerCaseWithSpaces", "freq=daily; interval = 2", "2026-08-01", "2026-08-01", "2026-08-07",
                   {"2026-08-01", "2026-08-03", "2026-08-05", "2026-08-07"}},
        ExpandCase{"EmptyPartsSkipped", ";;FREQ=DAILY;;COUNT=2;", "2026-08-01", "2026-08-01", "2026-08-31",
                   {"2026-08-01", "2026-08-02"}},
        ExpandCase{"LaterPartOverrides", "FREQ=WEEKLY;FREQ=DAILY;INTERVAL=5;INTERVAL=1", "2026-08-01", "2026-08-01",
                   "2026-08-03", {"2026-08-01", "2026-08-02", "2026-08-03"}},
        ExpandCase{"IntervalForms", "FREQ=DAILY;INTERVAL=+003", "2026-08-01", "2026-08-01", "2026-08-07",
                   {"2026-08-01", "2026-08-04", "2026-08-07"}},
        ExpandCase{"UnicodeWhiteSpaceTrimmed", "FREQ=DAILY;INTERVAL=\u30002\u00a0", "2026-08-01", "2026-08-01",
                   "2026-08-05", {"2026-08-01", "2026-08-03", "2026-08-05"}},
        // Only full Unicode upper-casing turns the dotless ı into I.
        ExpandCase{"UnicodeUpperCasedKeyAndValue", "FREQ=daıly;ınterval=2", "2026-08-01", "2026-08-01",
                   "2026-08-05", {"2026-08-01", "2026-08-03", "2026-08-05"}},
        ExpandCase{"DailyIntoNextYear", "FREQ=DAILY", "2026-12-30T23:00", "2026-12-30", "2027-01-01",
                   {"2026-12-30T23:00", "2026-12-31T23:00", "2027-01-01T23:00"}},
        ExpandCase{"WeeklyOverLeapDay", "FREQ=WEEKLY", "2028-02-22", "2028-02-01", "2028-03-07",
                   {"2028-02-22", "2028-02-29", "2028-03-07"}},
        ExpandCase{"MonthlyClampsPerMonth", "FREQ=MONTHLY", "2026-01-31", "2026-02-01", "2026-05-31",
                   {"2026-02-28", "2026-03-31", "2026-04-30", "2026-05-31"}},
        ExpandCase{"MonthlyIntoLeapFebruary", "FREQ=MONTHLY;INTERVAL=13", "2023-01-31T08:00", "2023-01-01",
                   "2025-03-31", {"2023-01-31T08:00", "2024-02-29T08:00", "2025-03-31T08:00"}},
        ExpandCase{"YearlyFromLeapDay", "FREQ=YEARLY", "2024-02-29", "2025-01-01", "2028-12-31",
                   {"2025-02-28", "2026-02-28", "2027-02-28", "2028-02-29"}},
        ExpandCase{"YearlyCentury", "FREQ=YEARLY;INTERVAL=100", "2000-02-29", "2000-01-01", "2400-12-31",
                   {"2000-02-29", "2100-02-28", "2200-02-28", "2300-02-28", "2400-02-29"}},
        ExpandCase{"CountCountsFromAnchor", "FREQ=DAILY;COUNT=3", "2026-07-30", "2026-08-01", "2026-08-31",
                   {"2026-08-01"}},
        ExpandCase{"CountLargest", "FREQ=DAILY;COUNT=18446744073709551615", "2026-08-01", "2026-08-01",
                   "2026-08-02", {"2026-08-01", "2026-08-02"}},
        ExpandCase{"UntilDateTimeForm", "FREQ=DAILY;UNTIL=20260803T000000Z", "2026-08-01T08:00", "2026-08-01",
                   "2026-08-31", {"2026-08-01T08:00", "2026-08-02T08:00", "2026-08-03T08:00"}},
        ExpandCase{"UntilEightDigits", "FREQ=DAILY;UNTIL= 20260802 ", "2026-08-01", "2026-08-01", "2026-08-31",
                   {"2026-08-01", "2026-08-02"}},
        ExpandCase{"UntilDashedForm", "FREQ=DAILY;UNTIL=2026-08-02T23:59:59", "2026-08-01", "2026-08-01",
                   "2026-08-31", {"2026-08-01", "2026-08-02"}},
        ExpandCase{"UntilShortTextEndsAtOnce", "FREQ=DAILY;UNTIL=2026-08", "2026-08-01", "2026-08-01",
                   "2026-08-31", {}},
        ExpandCase{"UntilBeforeAnchor", "FREQ=DAILY;UNTIL=20260731", "2026-08-01", "2026-08-01", "2026-08-31", {}},
        ExpandCase{"SecondsKeptInSuffix", "FREQ=DAILY;COUNT=2", "2026-08-01T09:30:15", "2026-08-01", "2026-08-31",
                   {"2026-08-01T09:30:15", "2026-08-02T09:30:15"}},
        ExpandCase{"CandidatesCappedBeforeWindow", "FREQ=DAILY", "2023-11-06", "2026-08-02", "2026-08-31", {}},
        ExpandCase{"LastCandidateInWindow", "FREQ=DAILY", "2023-11-06", "2026-08-01", "2026-08-31",
                   {"2026-08-01"}},
        ExpandCase{"WindowBeforeAnchor", "FREQ=DAILY", "2026-08-01", "2026-07-01", "2026-07-31", {}},
        // The anchor's fields are taken as written and carried like the day count does.
        ExpandCase{"DayBeyondMonthCarries", "FREQ=DAILY;COUNT=2", "2026-02-30", "2026-01-01", "2026-12-31",
                   {"2026-03-02", "2026-03-03"}},
        ExpandCase{"MonthThirteenCarriesIntoJanuary", "FREQ=DAILY;COUNT=1", "2026-13-45", "2026-01-01",
                   "2027-12-31", {"2027-01-15"}},
        ExpandCase{"NegativeYearIntoYearZero", "FREQ=DAILY;COUNT=2", "-001-12-31T12:00", "-001-12-31", "0000-01-01",
                   {"-001-12-31T12:00", "0000-01-01T12:00"}},
        ExpandCase{"SignedAnchorFields", "FREQ=MONTHLY;COUNT=2", "+999-+1-+5", "0999-01-01", "0999-12-31",
                   {"0999-01-05", "0999-02-05"}}),
    [](const auto& info) { return std::string(info.param.name); });

// From 2026-01-01 the 1000th daily candidate is 999 days on, 2028-09-26. Hitting the cap gives no
// warning even though the window runs on to 2099.
TEST(ExpandTest, CapsAtOneThousandCandidates) {
  const Expansion e = expand_rrule("FREQ=DAILY", "2026-01-01", "2026-01-01", "2099-12-31");
  ASSERT_EQ(e.starts.size(), 1000u);
  EXPECT_EQ(e.starts.back(), "2028-09-26");
  EXPECT_EQ(e.warning, std::nullopt);
}

// Each huge interval puts the first step past the window, so only the anchor is left. The monthly
// and yearly rows use 4294967295, the largest INTERVAL the fallback rows accept.
TEST(ExpandTest, StepDoesNotWrapAtThirtyTwoBits) {
  // 2^31 × 2 wraps to 0 in 32 bits, which gave the anchor again and again;
  // 7 × 613566757 wraps to 3, which gave a weekly start three days on.
  EXPECT_EQ(expand_rrule("FREQ=DAILY;INTERVAL=2147483648", "2026-01-01", "2026-01-01", "2026-12-31").starts,
            Starts{"2026-01-01"});
  EXPECT_EQ(expand_rrule("FREQ=WEEKLY;INTERVAL=613566757", "2026-01-01", "2026-01-01", "2026-12-31").starts,
            Starts{"2026-01-01"});
  EXPECT_EQ(expand_rrule("FREQ=MONTHLY;INTERVAL=4294967295", "2026-01-01", "0001-01-01", "9999-12-31").starts,
            Starts{"2026-01-01"});
  EXPECT_EQ(expand_rrule("FREQ=YEARLY;INTERVAL=4294967295", "2026-01-01", "0001-01-01", "9999-12-31").starts,
            Starts{"2026-01-01"});
}

// Daily steps of a million days give 4763 and then 7501 before passing 9999. Yearly steps of 4000
// end at 6026, and monthly steps of 12 end at 9999-06-30.
TEST(ExpandTest, StopsPastYearNineThousandNineHundredNinetyNine) {
  // A five-digit year would sort among four-digit ones as text.
  EXPECT_EQ(expand_rrule("FREQ=DAILY;INTERVAL=1000000", "2026-01-01", "1000-01-01", "9999-12-31").starts,
            (Starts{"2026-01-01", "4763-11-29", "7501-10-26"}));
  EXPECT_EQ(expand_rrule("FREQ=YEARLY;INTERVAL=4000", "2026-03-01", "1000-01-01", "9999-12-31").starts,
            (Starts{"2026-03-01", "6026-03-01"}));
  EXPECT_EQ(expand_rrule("FREQ=MONTHLY;INTERVAL=12", "9998-06-30", "1000-01-01", "9999-12-31").starts,
            (Starts{"9998-06-30", "9999-06-30"}));
}

// One fallback row: warning must match byte for byte, including spacing copied from the rule.
struct WarningCase {
  const char* name;
  std::string rule;
  std::string anchor;
  std::string warning;
};

void PrintTo(const WarningCase& c, std::ostream* os) { *os << c.rule << " @ " << c.anchor; }

class FallbackTest : public ::testing::TestWithParam<WarningCase> {};

// The same rule runs against a window and against 2027, which holds no anchor here. The warning
// must appear both times, while the anchor is shown only in the first window and only when its
// date falls inside it.
TEST_P(FallbackTest, ShowsTheAnchorOnceWithWarning) {
  const WarningCase& c = GetParam();
  const Expansion inside = expand_rrule(c.rule, c.anchor, "2026-07-01", "2026-08-31");
  // The first ten characters are compared as text. An unparsable anchor such as 2026-08-1 still
  // sorts inside the window, so the raw anchor text is expected back unchanged.
  const std::string date = c.anchor.substr(0, 10);
  const bool in_window = date >= "2026-07-01" && date <= "2026-08-31";
  EXPECT_EQ(inside.starts, in_window ? Starts{c.anchor} : Starts{});
  EXPECT_EQ(inside.warning, c.warning);

  const Expansion outside = expand_rrule(c.rule, c.anchor, "2027-01-01", "2027-01-31");
  EXPECT_EQ(outside.starts, Starts{});
  EXPECT_EQ(outside.warning, c.warning);
}

// Rows fix the order of checks. Parts are read first, so a bad part or unsupported key outranks an
// unsupported FREQ. FREQ is checked before the anchor is parsed. The first bad INTERVAL fails even
// if a later one would override it. Messages quote INTERVAL and COUNT values untrimmed but show
// keys and FREQ trimmed and upper-cased. BYDAY must be one day matching the anchor's weekday, with
// FREQ=WEEKLY.
INSTANTIATE_TEST_SUITE_P(
    Warnings, FallbackTest,
    ::testing::Values(
        WarningCase{"PartWithoutEquals", "FREQ=DAILY;BOGUS", "2026-08-01",
                    "重复规则无法理解（片段 \"BOGUS\"），按单次显示"},
        WarningCase{"BlankPart", "FREQ=DAILY; ", "2026-08-01", "重复规则无法理解（片段 \" \"），按单次显示"},
        WarningCase{"IntervalZero", "FREQ=DAILY;INTERVAL=0", "2026-08-01", "重复规则 INTERVAL=0 非法，按单次显示"},
        WarningCase{"IntervalUntrimmedInMessage", "FREQ=DAILY;INTERVAL= +0 ", "2026-08-01",
                    "重复规则 INTERVAL= +0  非法，按单次显示"},
        WarningCase{"IntervalTooLarge", "FREQ=DAILY;INTERVAL=4294967296", "2026-08-01T09:00",
                    "重复规则 INTERVAL=4294967296 非法，按单次显示"},
        WarningCase{"IntervalNegative", "FREQ=DAILY;INTERVAL=-1", "2026-08-01",
                    "重复规则 INTERVAL=-1 非法，按单次显示"},
        WarningCase{"IntervalSignOnly", "FREQ=DAILY;INTERVAL=+", "2026-08-01", "重复规则 INTERVAL=+ 非法，按单次显示"},
        WarningCase{"IntervalFailsBeforeLaterOverride", "FREQ=DAILY;INTERVAL=x;INTERVAL=2", "2026-08-01",
                    "重复规则 INTERVAL=x 非法，按单次显示"},
        WarningCase{"CountNegative", "FREQ=DAILY;COUNT=-1", "2026-08-01", "重复规则 COUNT=-1 非法，按单次显示"},
        WarningCase{"CountZero", "FREQ=DAILY;COUNT=0", "2026-08-01", "重复规则 COUNT=0 非法，按单次显示"},
        WarningCase{"CountTooLarge", "FREQ=DAILY;COUNT=18446744073709551616", "2026-08-01",
                    "重复规则 COUNT=18446744073709551616 非法，按单次显示"},
        WarningCase{"UnsupportedPart", "FREQ=DAILY;WKST=MO", "2026-08-01",
                    "重复规则含不支持的部件 WKST，按单次显示（支持：FREQ/INTERVAL/COUNT/UNTIL）"},
        WarningCase{"UnsupportedPartUpperCased", "FREQ=DAILY; straße =1", "2026-08-01",
                    "重复规则含不支持的部件 STRASSE，按单次显示（支持：FREQ/INTERVAL/COUNT/UNTIL）"},
        WarningCase{"ReadingFailsBeforeFreqCheck", "FREQ=HOURLY;WKST=MO", "2026-08-01",
                    "重复规则含不支持的部件 WKST，按单次显示（支持：FREQ/INTERVAL/COUNT/UNTIL）"},
        WarningCase{"EmptyRule", "", "2026-08-01", "重复规则 FREQ=缺失 不支持，按单次显示"},
        WarningCase{"FreqMissing", "INTERVAL=2", "2026-08-01", "重复规则 FREQ=缺失 不支持，按单次显示"},
        WarningCase{"FreqHourly", "FREQ=HOURLY", "2026-08-01T09:00", "重复规则 FREQ=HOURLY 不支持，按单次显示"},
        WarningCase{"FreqUpperCasedInMessage", "freq= secondly ", "2026-08-01",
                    "重复规则 FREQ=SECONDLY 不支持，按单次显示"},
        WarningCase{"FreqCheckedBeforeAnchor", "FREQ=HOURLY", "2026-8-1", "重复规则 FREQ=HOURLY 不支持，按单次显示"},
        WarningCase{"AnchorTooShort", "FREQ=DAILY", "2026-08-1", "锚日期无法解析，按单次显示"},
        WarningCase{"AnchorNotNumeric", "FREQ=DAILY", "2026-08-0xT09:00", "锚日期无法解析，按单次显示"},
        WarningCase{"AnchorSpaceInField", "FREQ=DAILY", "2026- 8-01", "锚日期无法解析，按单次显示"},
        WarningCase{"BydayNeedsWeekly", "FREQ=DAILY;BYDAY=MO", "2026-07-06", "重复规则 BYDAY 仅支持与 FREQ=WEEKLY 搭配，按单次显示"},
        WarningCase{"BydaySeveralDays", "FREQ=WEEKLY;BYDAY=MO,WE", "2026-07-06",
                    "重复规则 BYDAY=MO,WE 含多天，按单次显示（暂只支持单天且与锚日期同星期）"},
        WarningCase{"BydayOtherWeekday", "FREQ=WEEKLY;BYDAY=TU", "2026-07-06T09:30",
                    "重复规则 BYDAY=TU 与锚日期（MO）不一致，按单次显示"},
        WarningCase{"BydayWithOrdinal", "FREQ=WEEKLY;byday= 1mo", "2026-07-06",
                    "重复规则 BYDAY=1MO 与锚日期（MO）不一致，按单次显示"}),
    [](const auto& info) { return std::string(info.param.name); });

// BYDAY is trimmed and upper-cased like other values, so " mo " matches a Monday anchor and weekly
// stepping proceeds normally.
TEST(ExpandTest, BydayIsCaseInsensitive) {
  const Expansion e = expand_rrule("FREQ=WEEKLY;BYDAY= mo ;COUNT=2", "2026-07-06", "2026-07-01", "2026-07-31");
  EXPECT_EQ(e.starts, (Starts{"2026-07-06", "2026-07-13"}));
  EXPECT_EQ(e.warning, std::nullopt);
}

// Rows span negative years, year zero, and the 1600 and 2000 leap rules. An out-of-range day is
// carried first, so 2026-02-30 is read as 2026-03-02, a Monday.
TEST(WeekdayCodeTest, NamesTheDay) {
  struct Case {
    std::int64_t year, month, day;
    std::string_view code;
  };
  for (const Case& c : {Case{1970, 1, 1, "TH"}, Case{1969, 12, 31, "WE"}, Case{2026, 7, 6, "MO"},
                        Case{2026, 8, 1, "SA"}, Case{2026, 8, 2, "SU"}, Case{2000, 2, 29, "TU"},
                        Case{1600, 3, 1, "WE"}, Case{1, 1, 1, "MO"}, Case{0, 1, 1, "SA"}, Case{-1, 1, 1, "FR"},
                        Case{9999, 12, 31, "FR"}, Case{2026, 2, 30, "MO"}, Case{2026, 7, 9, "TH"},
                        Case{2026, 7, 10, "FR"}}) {
    EXPECT_EQ(weekday_code(c.year, c.month, c.day), c.code) << c.year << "-" << c.month << "-" << c.day;
  }
}

// The carry written out month by month, as the day count must behave.
civil::Date walk_days(civil::Date d, std::int64_t offset) {
  // The whole offset is added to the day first, then full month lengths are peeled off until the
  // day fits. With offset 0, 2026-02-30 thus carries to 2026-03-02. The carry only goes forward,
  // so a day of zero or less stays until the offset lifts it past.
  d.day += offset;
  while (d.day > civil::month_length(d.year, d.month)) {
    d.day -= civil::month_length(d.year, d.month);
    if (++d.month > 12) {
      d.month = 1;
      ++d.year;
    }
  }
  return d;
}

// Every anchor, including month 0, negative or 99 fields and day 0 or below, is stepped 0 to 800
// days and by spans near four years, a century, the 400-year cycle and a million days.
// candidate_date must match walk_days, and a weekly step must equal seven daily steps.
TEST(CandidateDateTest, DayCountMatchesMonthByMonthCarry) {
  const civil::Date anchors[] = {{2026, 8, 1},  {2024, 2, 29}, {2026, 1, 31}, {2026, 13, 45}, {2026, 0, 31},
                                 {2026, -9, 99}, {2026, 99, 99}, {2026, 2, 30}, {2026, 8, 0},  {2026, 8, -5},
                                 {-1, 12, 31},  {0, 2, 29},    {2100, 2, 28}, {1999, 12, 31}};
  std::vector<std::int64_t> steps;
  for (std::int64_t s = 0; s <= 800; ++s) steps.push_back(s);
  for (std::int64_t s : {1460, 36524, 36525, 146097, 1000000}) steps.push_back(s);
  for (const civil::Date& a : anchors) {
    for (std::int64_t s : steps) {
      const civil::Date expected = walk_days(a, s);
      ASSERT_EQ(candidate_date(Freq::Daily, a, s), expected) << a.year << "-" << a.month << "-" << a.day << " +" << s;
      ASSERT_EQ(candidate_date(Freq::Weekly, a, s), walk_days(a, 7 * s));
    }
  }
}

// Monthly and yearly steps move the month or year and then clamp the day to that month's length,
// so 2026-01-31 plus one month gives 2026-02-28. A day of zero is kept, since clamping only lowers
// it. Monthly steps normalize an out-of-range month, so month 0 of 2026 becomes 2025-12. A yearly
// step of zero keeps month 13 and clamps day 45 to 30.
TEST(CandidateDateTest, MonthlyAndYearlyClampTheDay) {
  struct Case {
    Freq freq;
    civil::Date anchor;
    std::int64_t step;
    civil::Date expected;
  };
  for (const Case& c : {Case{Freq::Monthly, {2026, 1, 31}, 1, {2026, 2, 28}},
                        Case{Freq::Monthly, {2026, 1, 31}, 3, {2026, 4, 30}},
                        Case{Freq::Monthly, {2026, 12, 15}, 1, {2027, 1, 15}},
                        Case{Freq::Monthly, {2026, 0, 31}, 0, {2025, 12, 31}},
                        Case{Freq::Monthly, {0, 1, 31}, 1, {0, 2, 29}},
                        Case{Freq::Monthly, {-1, 1, 10}, 13, {0, 2, 10}},
                        Case{Freq::Monthly, {-1, 0, 10}, 0, {-2, 12, 10}},
                        Case{Freq::Monthly, {2026, 8, 0}, 1, {2026, 9, 0}},
                        Case{Freq::Yearly, {2024, 2, 29}, 1, {2025, 2, 28}},
                        Case{Freq::Yearly, {2026, 13, 45}, 0, {2026, 13, 30}}}) {
    EXPECT_EQ(candidate_date(c.freq, c.anchor, c.step), c.expected);
  }
}

}  // namespace
}  // namespace tolvik::logic::rrule
