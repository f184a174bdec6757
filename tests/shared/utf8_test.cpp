/*
 * Checks the UTF-8 helpers against one table of byte sequences. decode and sequence_length must
 * agree on each sequence's length, with 0 for anything not well-formed. is_valid must hold exactly
 * when one sequence covers the whole text. The table covers each length's lowest and highest
 * values, overlong forms, surrogates, values past the last code point, and truncated or broken
 * continuations. make_valid is then checked to replace bytes one at a time, and its output must
 * always pass is_valid.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "shared/utf8.hpp"

namespace tolvik::shared::utf8 {
namespace {

// A length of 0 marks a refused sequence; code_point is compared only when length is above 0, so
// refused cases carry 0 there without meaning it.
struct SequenceCase {
  const char* what;
  std::string_view bytes;
  char32_t code_point;  // when well-formed
  std::size_t length;   // 0 = not well-formed
};

const SequenceCase kSequences[] = {
    {"ASCII", "A", U'A', 1},
    {"NUL", std::string_view("\0", 1), 0, 1},
    {"lowest two-byte", "\xC2\x80", 0x80, 2},
    {"highest two-byte", "\xDF\xBF", 0x7FF, 2},
    {"lowest three-byte", "\xE0\xA0\x80", 0x800, 3},
    {"three-byte", "\xE4\xB8\xAD", 0x4E2D, 3},
    {"last before the surrogates", "\xED\x9F\xBF", 0xD7FF, 3},
    {"first after the surrogates", "\xEE\x80\x80", 0xE000, 3},
    {"highest three-byte", "\xEF\xBF\xBF", 0xFFFF, 3},
    {"lowest four-byte", "\xF0\x90\x80\x80", 0x10000, 4},
    {"four-byte", "\xF0\x9F\x98\x80", 0x1F600, 4},
    {"highest code point", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
    {"overlong two-byte C0", "\xC0\x80", 0, 0},
    {"overlong two-byte C1", "\xC1\xBF", 0, 0},
    {"overlong three-byte", "\xE0\x80\x80", 0, 0},
    {"overlong three-byte, highest", "\xE0\x9F\xBF", 0, 0},
    {"overlong four-byte", "\xF0\x80\x80\x80", 0, 0},
    {"overlong four-byte, highest", "\xF0\x8F\xBF\xBF", 0, 0},
    {"first high surrogate", "\xED\xA0\x80", 0, 0},
    {"last low surrogate", "\xED\xBF\xBF", 0, 0},
    {"just past U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
    {"lead byte F5", "\xF5\x80\x80\x80", 0, 0},
    {"byte FF", "\xFF", 0, 0},
    {"stray continuation", "\x80", 0, 0},
    {"last continuation byte alone", "\xBF", 0, 0},
    {"two-byte cut short", "\xC3", 0, 0},
    {"three-byte cut short", "\xE4\xB8", 0, 0},
    {"four-byte cut short", "\xF0\x9F\x98", 0, 0},
    {"second byte not a continuation", "\xC3\x41", 0, 0},
    {"third byte not a continuation", "\xE4\xB8\x41", 0, 0},
    {"fourth byte not a continuation", "\xF0\x9F\x98\xC3", 0, 0},
};

TEST(Utf8, DecodesWellFormedSequencesAndRefusesTheRest) {
  for (const auto& c : kSequences) {
    SCOPED_TRACE(c.what);
    const Sequence got = decode(c.bytes, 0);
    EXPECT_EQ(got.length, c.length);
    if (c.length > 0) EXPECT_EQ(got.code_point, c.code_point);
    EXPECT_EQ(sequence_length(c.bytes, 0), c.length);
    // is_valid holds only when the one sequence spans the whole text: "two-byte cut short" has
    // length 0 against a size of 1, so it is false, and "ASCII" has 1 against 1, so it is true.
    EXPECT_EQ(is_valid(c.bytes), c.length == c.bytes.size());
    // A sequence is read at any place in a longer text, and never past its end.
    const std::string inside = "x" + std::string(c.bytes) + "y";
    // Starting at offset 1 between "x" and "y" checks that decoding begins mid-text and stops at
    // the sequence's own end; a truncated case must still give 0 rather than take the trailing "y"
    // as a continuation byte.
    EXPECT_EQ(sequence_length(inside, 1), c.length);
    // A well-formed sequence cut one byte short is not.
    if (c.length > 1) EXPECT_EQ(sequence_length(c.bytes.substr(0, c.length - 1), 0), 0u);
  }
}

// Offsets at or past the size, even far past it, give 0 instead of reading out of range; the empty
// text counts as valid.
TEST(Utf8, NothingStartsAtOrPastTheEnd) {
  EXPECT_EQ(sequence_length("", 0), 0u);
  EXPECT_EQ(sequence_length("ab", 2), 0u);
  EXPECT_EQ(sequence_length("ab", 7), 0u);
  EXPECT_TRUE(is_valid(""));
}

// A byte that starts no complete sequence is replaced alone, and the next byte is examined afresh.
// In the last case the first lead byte is replaced, but the two bytes after it still form a
// sequence and are kept. The surrogate case becomes three replacements because no prefix of it is
// ever well-formed.
TEST(Utf8, MakeValidReplacesEachByteThatStartsNoSequence) {
  const struct {
    std::string_view in;
    std::string_view out;
  } cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"\xE4\xB8\xAD\xF0\x9F\x98\x80", "\xE4\xB8\xAD\xF0\x9F\x98\x80"},
      {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xC0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xE4\xB8", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xE4\xB8" "A", "\xEF\xBF\xBD\xEF\xBF\xBD" "A"},
      {"\xC3\xC3\xA9", "\xEF\xBF\xBD\xC3\xA9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.in)));
    EXPECT_EQ(make_valid(c.in), c.out);
    // Every output of make_valid, whatever the input, must itself pass is_valid.
    EXPECT_TRUE(is_valid(make_valid(c.in)));
  }
}

}  // namespace
}  // namespace tolvik::shared::utf8
