/*
 * Pins down which timestamp shapes precision accepts. A bare date gives Date, and a date with
 * hours and minutes, optionally with seconds, gives Minute. Every other shape is refused with an
 * error that carries the refused text.
 */
#include "logic/timestamp.hpp"

#include <gtest/gtest.h>

namespace tolvik::logic::timestamp {
namespace {

TEST(PrecisionTest, AcceptsBothShapes) {
  struct Case {
    std::string_view text;
    Precision expected;
  };
  // Only the shape is checked, not the ranges: month 13, day 45 and hour 99 still pass.
  for (const Case& c : {Case{"2026-08-01", Precision::Date}, Case{"2026-13-45", Precision::Date},
                        Case{"2026-08-01T09:30", Precision::Minute}, Case{"2026-08-01T09:30:15", Precision::Minute},
                        Case{"2026-08-01T99:99", Precision::Minute}}) {
    const auto p = precision(c.text);
    ASSERT_TRUE(p.has_value()) << c.text;
    EXPECT_EQ(*p, c.expected) << c.text;
  }
}

TEST(PrecisionTest, RefusesOtherShapesWithTheText) {
  // Near misses: single-digit parts, a space or lower-case t instead of T, missing or extra parts,
  // other separators, trailing or leading junk, and digits that are not ASCII.
  for (std::string_view text :
       {"2026-8-1", "2026-08-01 09:30", "2026-08-01T9:30", "2026-08-01T09:30:", "2026-08-01T", "2026-08-01T09",
        "2026-08-01T09:30:15:00", "2026-08-01T09::30", "2026/08/01", "2026-08-01x", "02026-08-01", "2026-08-0a",
        "T2026-08-01", "2026-08-01T09:3a", "", "2026-08-01t09:30", "２０２６-08-01"}) {
    const auto p = precision(text);
    ASSERT_FALSE(p.has_value()) << text;
    // The error equals an unrecognised error built from the same text, so the caller can show
    // exactly what was refused.
    EXPECT_EQ(p.error(), TimeError::unrecognised(std::string(text)));
  }
  EXPECT_EQ(precision("2026-8-1").error().message(), "时间格式不认识：2026-8-1");
}

}  // namespace
}  // namespace tolvik::logic::timestamp
