/*
 * Checks decode_json against nlohmann's own parser, against its depth limit and on numbers outside
 * the double range. The first test runs valid and malformed texts through both and requires the
 * same outcome each time: equal values and types where the library accepts, a Malformed failure
 * where it refuses. Depth is probed at kMaxJsonDepth, one level past it, and at depths a recursive
 * parser would not survive.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "commands/json_decode.hpp"

namespace tolvik::commands {
namespace {

// Whatever nlohmann's parser takes, the decoder takes to the same value;
// whatever it refuses, the decoder refuses too.
TEST(DecodeJson, AgreesWithTheLibraryParser) {
  // The texts cover escapes and surrogate pairs, a byte order mark, a duplicate key, integer
  // bounds, and malformed forms such as trailing commas, leading zeros, lone surrogates, raw
  // control characters, invalid UTF-8 byte sequences and trailing text.
  const char* texts[] = {
      R"({"a":1,"b":[true,false,null],"c":{"d":"e"}})",
      R"( [ 1 , -2 , 3.5 , 0 , -0 , 1e3 , 18446744073709551615 , -9223372036854775808 ] )",
      R"("\"\\\/\b\f\n\r\t\u00e9\u4e2d\ud83d\ude00\u0000")",
      "\"小明 ✓ \xF0\x9F\x98\x80\"",
      "\xEF\xBB\xBF{\"bom\":1}",
      R"({"k":1,"k":2})",
      R"([[],{},[{}],""])",
      "{", "}", "[1,]", "{\"a\":1,}", "01", "1.", ".5", "-", "1e", "+1", "tru", "nul", "\"a", "[1 2]",
      "{\"a\" 1}", "{1:2}", "\"\\x\"", "\"\\ud800\"", "\"\\udc00\"", "\"\\ud800\\u0041\"", "\"a\tb\"",
      "\"\xC0\x80\"", "\"\xED\xA0\x80\"", "\"\xF4\x90\x80\x80\"", "\"\xE4\xB8\"", "", "  ", "1 2", "[1]]",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    // With exceptions turned off, a failed parse gives a discarded value instead of throwing.
    auto library = Json::parse(text, nullptr, false);
    auto ours = decode_json(text);
    if (library.is_discarded()) {
      ASSERT_FALSE(ours);
      EXPECT_EQ(ours.error(), JsonDecodeFailure::Malformed);
    } else {
      ASSERT_TRUE(ours);
      EXPECT_EQ(*ours, library);
      // The type is compared as well because number equality alone would let an integer pass as a
      // float of the same value.
      EXPECT_EQ(ours->type(), library.type());
    }
  }
}

TEST(DecodeJson, RefusesNestingPastTheLimitWithoutRecursing) {
  // Depth counts nested arrays, so kMaxJsonDepth brackets are accepted and one more is TooDeep.
  auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_TRUE(decode_json(nested(kMaxJsonDepth)));
  EXPECT_EQ(decode_json(nested(kMaxJsonDepth + 1)).error(), JsonDecodeFailure::TooDeep);
  // A million levels would exhaust the stack of a recursive parser, so a TooDeep answer here shows
  // the limit is enforced without recursing.
  EXPECT_EQ(decode_json(nested(1'000'000)).error(), JsonDecodeFailure::TooDeep);
  std::string objects;
  // 70,000 nested objects, each opened with a key, check the same limit for objects.
  for (int i = 0; i < 70'000; ++i) objects += R"({"a":)";
  EXPECT_EQ(decode_json(objects + "1" + std::string(70'000, '}')).error(), JsonDecodeFailure::TooDeep);
  // The reason text states the limit as 128 levels.
  EXPECT_EQ(decode_failure_reason(JsonDecodeFailure::TooDeep), "nested more than 128 levels deep");
}

// Numbers the 64-bit float cannot hold keep their sign and their side of
// the range instead of refusing the whole text.
TEST(DecodeJson, NumbersPastTheFloatRangeBecomeInfinityOrZero) {
  // A zero mantissa stays zero however large the exponent, while a large mantissa with a large
  // exponent overflows to infinity.
  auto v = decode_json(R"([1e999,-1e999,1e-999,-1e-999,0.000e999999,123456789e999])");
  ASSERT_TRUE(v);
  const auto& a = *v;
  EXPECT_EQ(a[0].get<double>(), INFINITY);
  EXPECT_EQ(a[1].get<double>(), -INFINITY);
  EXPECT_EQ(a[2].get<double>(), 0.0);
  // The sign is checked with signbit because negative zero compares equal to zero.
  EXPECT_TRUE(std::signbit(a[3].get<double>()));
  EXPECT_EQ(a[4].get<double>(), 0.0);
  EXPECT_EQ(a[5].get<double>(), INFINITY);
}

}  // namespace
}  // namespace tolvik::commands
