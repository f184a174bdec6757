#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "shell/ascii_json.hpp"

namespace tolvik::shell {
namespace {

using nlohmann::ordered_json;

// The JSON library decides what is JSON; the copy and the check without a
// copy must agree with it on every text and, where it is JSON, the copy
// reads back as the same value in ASCII.
TEST(AsciiJson, AcceptsWhatTheLibraryAcceptsAndKeepsTheValue) {
  const std::string texts[] = {
      // JSON
      "null", "true", "false", "0", "-0", "12", "-3.25e+10", "1E-2", "\"\"", "[]", "{}", " \t\n\r[ 1 , 2 ]\n",
      R"({"a":{"b":[{},[],"c"]},"a2":null})",
      "\"\xE5\xB0\x8F\xE6\x98\x8E \xC3\xA9 \xE2\x80\xA8 \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF\"",
      R"("\" \\ \/ \b \f \n \r \t \u00e9 \ud83d\ude00 \u0000")",
      "[\"\xE5\xB0\x8F\xC3\xA9\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF\",{\"\xE2\x80\xA8\":\"\\u00e9\"}]",
      "\"a long run of plain text ~ then \\n, \\\" and \xE5\xB0\x8F\"",
      // not JSON
      "", " ", "nul", "truex", "01", "-", "1.", ".5", "1e", "+1", "[1,]", "[1 2]", "{\"a\"}", "{\"a\":}", "{1:2}",
      "{\"a\":1,}", "[", "]", "{\"a\":1]", "[}", "1 2", "\"open", "'x'", "\"tab\there\"", "\"\\x\"", "\"\\u12\"",
      "\"\\ud83d\"", "\"\\ude00\"", "\"\\ud83d\\u0041\"", "\"\xff\"", "\"\xC0\x80\"", "\"\xED\xA0\x80\"",
      "\"\xF4\x90\x80\x80\"", "\"\xE5\xB0\"", "[\"a\"\x80]",
      "\"plain text, then a control \x01 byte\"", "\"plain text to the end",
  };
  for (const auto& text : texts) {
    SCOPED_TRACE(text);
    std::string out = "kept";
    const bool copied = append_ascii_json(out, text);
    ASSERT_EQ(copied, ordered_json::accept(text));
    EXPECT_EQ(is_json_text(text), copied);
    if (!copied) {
      EXPECT_EQ(out, "kept");
      continue;
    }
    const std::string copy = out.substr(4);
    // The room reserved for the copy is enough, and no more for text without white space.
    EXPECT_GE(ascii_json_size_bound(text), copy.size());
    if (text.find_first_of(" \t\n\r") == std::string::npos) EXPECT_EQ(ascii_json_size_bound(text), copy.size());
    EXPECT_TRUE(std::all_of(copy.begin(), copy.end(), [](char c) { return c > 0 && c < 0x7f; })) << copy;
    EXPECT_EQ(ordered_json::parse(copy), ordered_json::parse(text));
  }
}

TEST(AsciiJson, WritesEscapesAsTheLibraryDoes) {
  std::string out;
  ASSERT_TRUE(append_ascii_json(out, "{ \"t\" : \"\xE5\xB0\x8F \xF0\x9F\x98\x80\" }"));
  EXPECT_EQ(out, ordered_json::parse("{\"t\":\"\xE5\xB0\x8F \xF0\x9F\x98\x80\"}").dump(-1, ' ', true));
  EXPECT_EQ(out, R"({"t":"\u5c0f \ud83d\ude00"})");
}

}  // namespace
}  // namespace tolvik::shell
