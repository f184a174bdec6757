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
  ASSERT_EQ(lines.size(), 5u) << r.out;
  EXPECT_EQ(lines[1], R"({"ok":"你好，小明！Tolvik 后端已就绪。"})");
  EXPECT_EQ(lines[2], R"({"refused":"command `greet` is not allowed for window `capture`"})");
  EXPECT_EQ(lines[3], R"({"refused":"a request is one JSON object a line"})");
  auto info = nlohmann::json::parse(lines[4]);
  EXPECT_EQ(info["ok"]["appVersion"], "0.1.0");
}

TEST(CallCatalogue, PrintsEveryCommandOnce) {
  auto r = run_process({built_program("tools/tolvik-call"), "--catalogue"});
  ASSERT_EQ(r.exit_code, 0);
  auto catalogue = nlohmann::json::parse(r.out);
  std::set<std::string> names;
  for (const auto& c : catalogue["commands"]) names.insert(c["name"].get<std::string>());
  EXPECT_EQ(names.size(), catalogue["commands"].size());
  EXPECT_TRUE(names.contains("greet"));
}

}  // namespace
}  // namespace tolvik
