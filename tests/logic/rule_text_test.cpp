/*
 * Checks three text helpers against fixed tables. trim removes white space from both ends,
 * counting Unicode white space as well as ASCII. to_upper applies full Unicode upper-casing,
 * including mappings that change length. first_chars cuts by character count rather than byte
 * count.
 */
#include "logic/rule_text.hpp"

#include <gtest/gtest.h>

namespace tolvik::logic::rule_text {
namespace {

TEST(RuleTextTest, TrimsUnicodeWhiteSpaceOnly) {
  struct Case {
    std::string_view in, out;
  };
  // The last case shows trim leaves bytes that are not UTF-8 as they are; only white space at the
  // edges is removed.
  for (const Case& c : {Case{"  DAILY\t\r\n", "DAILY"}, Case{"\u3000\u00a0\u2003x y\u2029\u0085", "x y"},
                        Case{"\u200bx", "\u200bx"},  // zero-width space is not white space
                        Case{"   ", ""}, Case{"", ""}, Case{"\xff x \xff", "\xff x \xff"}}) {
    EXPECT_EQ(trim(c.in), c.out);
  }
}

TEST(RuleTextTest, UpperCasesFullUnicode) {
  struct Case {
    std::string_view in, out;
  };
  // Some cases grow when upper-cased, one letter becoming two, and characters with no case must
  // pass through unchanged.
  for (const Case& c : {Case{"weekly", "WEEKLY"}, Case{"straße", "STRASSE"}, Case{"ınterval", "INTERVAL"},
                        Case{"ﬁ-ǆ-é", "FI-Ǆ-É"}, Case{"每周mo", "每周MO"}, Case{"", ""}}) {
    EXPECT_EQ(to_upper(c.in), c.out);
  }
  // Ill-formed bytes do not stop the rest from being upper-cased.
  EXPECT_EQ(to_upper("a\xff" "b"), "A\uFFFDB");
}

TEST(RuleTextTest, CountsCharactersNotBytes) {
  EXPECT_EQ(first_chars("2026-12-31T23:59", 10), "2026-12-31");
  // Each character here takes several bytes, so a cut at ten bytes would split a character; ten
  // characters are kept instead.
  EXPECT_EQ(first_chars("二〇二六年十二月三十一日", 10), "二〇二六年十二月三十");
  EXPECT_EQ(first_chars("短", 10), "短");
}

}  // namespace
}  // namespace tolvik::logic::rule_text
