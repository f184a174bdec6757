/*
 * Runs tolvik-call in its line mode, feeding JSON request lines on standard input. It checks that
 * one answer line follows per request after the database line, even for lines built to strain a
 * parser, and that the catalogue listing has no duplicate names.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>
#include <sstream>

#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace tolvik {
namespace {

using testing::built_program;
using testing::run_process;
using testing::TempDir;

TEST(CallLines, OneAnswerLinePerRequestLine) {
  TempDir dir;
  const std::string input =
      R"({"window": "main", "command": "greet", "args": {"name": "小明"}})"
      "\n"
      R"({"window": "capture", "command": "greet", "args": {"name": "x"}})"
      "\n"
      "not json\n"
      R"({"window": "main", "command": "beta_client_info"})"
      "\n";
  auto r = run_process({built_program("tools/tolvik-call"), "--data-dir", (dir / "d").string()}, input);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::istringstream out(r.out);
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(out, line)) lines.push_back(line);
  // Four requests give five lines because the driver first prints its database line, so lines[1]
  // answers the first request.
  ASSERT_EQ(lines.size(), 5u) << r.out;
  EXPECT_EQ(lines[1], R"({"ok":"你好，小明！Tolvik 后端已就绪。"})");
  EXPECT_EQ(lines[2], R"({"refused":"command `greet` is not allowed for window `capture`"})");
  // A line that is not JSON is answered with a refusal, and the driver goes on to the next line.
  EXPECT_EQ(lines[3], R"({"refused":"a request is one JSON object a line"})");
  // beta_client_info is sent with no args field; the answer is parsed because only appVersion is
  // checked.
  auto info = nlohmann::json::parse(lines[4]);
  EXPECT_EQ(info["ok"]["appVersion"], "0.1.0");
}

// Deep nesting inside a key nobody reads, and numbers past every range,
// neither end the driver nor the line.
TEST(CallLines, CraftedLinesAreAnsweredAndTheDriverCarriesOn) {
  TempDir dir;
  const std::string greet = R"({"window":"main","command":"greet","args":{"name":"x"})";
  // greet lacks its outer closing brace, so each line appends either an extra key and a brace or
  // just the brace. After two deeply nested extras come 1e999 and -1e999, which overflow a double,
  // then an ord one below the smallest signed 64-bit value, then a plain greet.
  const std::string input = greet + R"(,"extra":)" + std::string(1000000, '[') + std::string(1000000, ']') +
                            "}\n" + greet + R"(,"extra":)" + [] {
                              // Builds 70000 nested objects around the number 1, closed by 70000
                              // braces.
                              std::string s;
                              for (int i = 0; i < 70000; ++i) s += R"({"a":)";
                              return s + "1" + std::string(70000, '}');
                            }() + "}\n" +
                            greet + R"(,"extra":1e999})" + "\n" + greet + R"(,"extra":-1e999})" + "\n" +
                            R"({"window":"main","command":"create_item","args":{"item":{"kind":"todo","title":"x","ord":-9223372036854775809},"now":"2026-08-01T09:30"}})"
                            "\n" +
                            greet + "}\n";
  auto r = run_process({built_program("tools/tolvik-call"), "--data-dir", (dir / "d").string()}, input);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::istringstream out(r.out);
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(out, line)) lines.push_back(line);
  // Six requests plus the database line. Both nested lines are refused, the overflowing numbers
  // under the unread key are not, and the driver still greets after all of them.
  ASSERT_EQ(lines.size(), 7u) << r.out;
  const std::string too_deep = R"({"refused":"a request may not be nested more than 128 levels deep"})";
  const std::string greeted = R"({"ok":"你好，x！Tolvik 后端已就绪。"})";
  EXPECT_EQ(lines[1], too_deep);
  EXPECT_EQ(lines[2], too_deep);
  EXPECT_EQ(lines[3], greeted);
  EXPECT_EQ(lines[4], greeted);
  EXPECT_EQ(lines[5],
            R"({"refused":"invalid args `item` for command `create_item`: `ord`: integer does not fit a signed 64-bit value"})");
  EXPECT_EQ(lines[6], greeted);
}

TEST(CallCatalogue, PrintsEveryCommandOnce) {
  auto r = run_process({built_program("tools/tolvik-call"), "--catalogue"});
  ASSERT_EQ(r.exit_code, 0);
  auto catalogue = nlohmann::json::parse(r.out);
  std::set<std::string> names;
  for (const auto& c : catalogue["commands"]) names.insert(c["name"].get<std::string>());
  // Equal sizes mean no name appears twice.
  EXPECT_EQ(names.size(), catalogue["commands"].size());
  EXPECT_TRUE(names.contains("greet"));
}

}  // namespace
}  // namespace tolvik
