// The real application on a private X display: it starts on a fresh data
// directory, shows the main window, answers a page call through the real
// bridge, draws its page, quits on Ctrl+Q, and starts again on the same
// directory without changing the database.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include <glib.h>
#include <unistd.h>

#include "db/sqlite.hpp"
#include "e2e/e2e_support.hpp"

namespace tolvik::testing {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// Page script run by --debug-page-script: a greeting through the real
// bridge, and a capture-panel command the main window is not granted.
const char* kPageScript = R"(
  const greeting = await window.__TOLVIK__.invoke('greet', {name: '小明'});
  let refusal = null;
  try { await window.__TOLVIK__.invoke('grab_selection'); } catch (e) { refusal = e; }
  return {greeting, refusal};
)";

// Whether `lines` hold the database line first and then the gesture line.
bool has_start_lines(const std::vector<std::string>& lines, const std::string& db_line) {
  if (lines.empty() || lines[0] != db_line) return false;
  for (const auto& line : lines) {
    if (is_gesture_line(line)) return true;
  }
  return false;
}

std::string schema_of(const std::filesystem::path& db) {
  auto conn = db::Connection::open_default(db.string());
  if (!conn) return "cannot open";
  std::string all;
  auto rows = conn->query_one<std::string>(
      "SELECT group_concat(sql, ';') || '|' || (SELECT value FROM meta WHERE key = 'schema_version') "
      "FROM (SELECT sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY name)",
      [](db::Statement& s) -> db::DbResult<std::string> { return s.column_text(0); });
  if (!rows || !*rows) return "unreadable";
  return **rows;
}

TEST(App, StartsShowsTheMainWindowAnswersThePageAndQuits) {
  auto display = start_display();
  ASSERT_TRUE(display);
  TempDir dir;
  auto data = dir / "data";
  auto script = dir / "page.js";
  std::ofstream(script) << kPageScript;
  setenv("TOLVIK_DATA_DIR", data.c_str(), 1);
  const std::string db_line = "[tolvik] db at " + (data / "tolvik.db").string();

  std::string schema;
  {
    Spawned app({built_program("tolvik"), "--debug-page-script", script.string()});
    auto lines = lines_until(app, "[tolvik] page script");
    ASSERT_GE(lines.size(), 3u) << "the application did not answer the page script";
    EXPECT_TRUE(has_start_lines(lines, db_line)) << ::testing::PrintToString(lines);
    auto answer = json::parse(page_script_value(lines.back()), nullptr, false);
    ASSERT_TRUE(answer.is_object()) << lines.back();
    EXPECT_EQ(answer["greeting"], "你好，小明！Tolvik 后端已就绪。");
    ASSERT_TRUE(answer["refusal"].is_string()) << answer.dump();
    EXPECT_NE(answer["refusal"].get<std::string>().find("grab_selection"), std::string::npos) << answer.dump();

    std::string window = find_window("Tolvik");
    ASSERT_FALSE(window.empty()) << "no window named Tolvik";
    auto geometry = run_process({"/usr/bin/xdotool", "getwindowgeometry", "--shell", window});
    EXPECT_NE(geometry.out.find("WIDTH=1280\n"), std::string::npos) << geometry.out;
    EXPECT_NE(geometry.out.find("HEIGHT=820\n"), std::string::npos) << geometry.out;

    // The page draws something: the window comes to hold more than a few
    // colours. A loaded machine may take long to paint after the page
    // answered, so the window is shot until it has drawn.
    auto shot = dir / "main.png";
    int colours = 0;
    std::string failure;
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    do {
      auto taken = run_process({"/usr/bin/import", "-window", window, shot.string()});
      auto counted = run_process({"/usr/bin/identify", "-format", "%k", shot.string()});
      failure = taken.exit_code != 0 ? taken.err : counted.exit_code != 0 ? counted.err : "";
      colours = failure.empty() ? std::atoi(counted.out.c_str()) : 0;
      if (colours > 8) break;
      std::this_thread::sleep_for(200ms);
    } while (std::chrono::steady_clock::now() < deadline);
    EXPECT_GT(colours, 8) << "the window still looked blank two minutes after the page answered " << failure;

    EXPECT_TRUE(quit_with_ctrl_q(app, window)) << "Ctrl+Q did not end the application cleanly";
    schema = schema_of(data / "tolvik.db");
    EXPECT_NE(schema.find("|6"), std::string::npos) << schema;
  }
  {
    // A second start finds the current schema and changes nothing.
    Spawned again({built_program("tolvik")});
    std::vector<std::string> lines;
    for (std::string line; lines.size() < 10 && !(line = again.read_line(kLineWait)).empty();) {
      lines.push_back(line);
      if (is_gesture_line(line)) break;
    }
    EXPECT_TRUE(has_start_lines(lines, db_line)) << ::testing::PrintToString(lines);
    std::string window = find_window("Tolvik");
    ASSERT_FALSE(window.empty());
    EXPECT_TRUE(quit_with_ctrl_q(again, window));
    EXPECT_EQ(schema_of(data / "tolvik.db"), schema);
  }
  // A call in the capture panel's name through the same dispatcher, on the
  // same data, is refused a main-window command.
  auto call = run_process({built_program("tools/tolvik-call"), "--data-dir", data.string()},
                          R"({"window": "capture", "command": "greet", "args": {"name": "小明"}})" "\n");
  EXPECT_EQ(call.exit_code, 0) << call.err;
  EXPECT_EQ(call.out, db_line + "\n" + R"({"refused":"command `greet` is not allowed for window `capture`"})" + "\n");
}

// Page events nested 10^5 and 10^6 levels deep, posted as the page script
// posts them, and one nested past the limit through the page's own emit:
// each is refused with a text, and the application answers the next call.
const char* kDeepEventScript = R"(
  const channel = window.webkit.messageHandlers.tolvik;
  const refusals = [];
  // The channel answers with the envelope's text; the page's emit rejects with its refusal.
  for (const depth of [100000, 1000000]) {
    const payload = '['.repeat(depth) + ']'.repeat(depth);
    const answer = JSON.parse(await channel.postMessage(JSON.stringify({kind: 'emit', event: 'deep', payload})));
    refusals.push(answer && 'refused' in answer ? answer.refused : answer);
  }
  let nested = 1;
  for (let i = 0; i < 200; i++) nested = [nested];
  try { await window.__TOLVIK__.emit('deep', nested); refusals.push(null); } catch (e) { refusals.push(e); }
  const greeting = await window.__TOLVIK__.invoke('greet', {name: '小明'});
  return {refusals, greeting};
)";

TEST(App, RefusesADeeplyNestedPageEventAndRunsOn) {
  auto display = start_display();
  ASSERT_TRUE(display) << "xvfb-run did not start a display";
  TempDir dir;
  auto script = dir / "deep.js";
  std::ofstream(script) << kDeepEventScript;
  setenv("TOLVIK_DATA_DIR", (dir / "data").c_str(), 1);
  Spawned app({built_program("tolvik"), "--debug-page-script", script.string()});
  auto lines = lines_until(app, "[tolvik] page script");
  ASSERT_FALSE(lines.empty());
  ASSERT_EQ(lines.back().rfind("[tolvik] page script", 0), 0u) << "the application ended before answering";
  auto answer = json::parse(page_script_value(lines.back()), nullptr, false);
  const std::string refusal = "event payload nested more than 128 levels deep";
  EXPECT_EQ(answer["refusals"], json::array({refusal, refusal, refusal})) << answer.dump();
  EXPECT_EQ(answer["greeting"], "你好，小明！Tolvik 后端已就绪。");
  std::string window = find_window("Tolvik");
  ASSERT_FALSE(window.empty());
  EXPECT_TRUE(quit_with_ctrl_q(app, window)) << "the application did not run on";
}

// A large answer and a small one through the real bridge, as the channel
// gives them: the small one in its envelope, the large one as the address it
// waits at, fetched once there; and the value the page's invoke resolves with.
const char* kLargeAnswerScript = R"(
  const channel = window.webkit.messageHandlers.tolvik;
  const ask = async (cmd, args) =>
    JSON.parse(await channel.postMessage(JSON.stringify({kind: 'invoke', cmd, args: JSON.stringify(args)})));
  const small = await ask('greet', {name: '小明'});
  const held = (await ask('list_all_items', {})).held;
  const response = await fetch(held);
  const bytes = await response.arrayBuffer();
  const hash = await crypto.subtle.digest('SHA-256', bytes);
  const again = await fetch(held);
  const value = await window.__TOLVIK__.invoke('list_all_items', {});
  return {
    small, status: response.status, type: response.headers.get('content-type'), length: bytes.byteLength,
    sha256: [...new Uint8Array(hash)].map((b) => b.toString(16).padStart(2, '0')).join(''),
    again: again.status,
    sameValue: JSON.stringify(value) === JSON.stringify(JSON.parse(new TextDecoder().decode(bytes)).ok),
  };
)";

constexpr int kPageScriptWait = 240000;  // ms; the run ends a test after 300 s

TEST(App, ALargeAnswerArrivesAsTheDriverGivesIt) {
  auto display = start_display();
  ASSERT_TRUE(display);
  TempDir dir;
  auto data = dir / "data";
  auto script = dir / "large.js";
  std::ofstream(script) << kLargeAnswerScript;
  // One record whose body alone makes the list larger than the shell sends
  // in a message's reply: texts of every width, and escapes.
  std::string body;
  for (int i = 0; i < 100000; ++i) body += "记录 \xF0\x9F\x98\x80 \"引号\" \\ ";
  const json create = {{"window", "main"},
                       {"command", "create_item"},
                       {"args", {{"item", {{"kind", "note"}, {"title", "大"}, {"body", body}}}, {"now", "2026-01-01T08:00"}}}};
  const std::string list = R"({"window": "main", "command": "list_all_items", "args": {}})";
  auto driver = run_process({built_program("tools/tolvik-call"), "--data-dir", data.string()},
                            create.dump() + "\n" + list + "\n");
  ASSERT_EQ(driver.exit_code, 0) << driver.err;
  std::vector<std::string> answers;
  for (std::size_t at = 0, end; (end = driver.out.find('\n', at)) != std::string::npos; at = end + 1) {
    answers.push_back(driver.out.substr(at, end - at));
  }
  ASSERT_EQ(answers.size(), 3u);  // the database line, the new record, the list
  const std::string& listed = answers[2];
  ASSERT_GT(listed.size(), std::size_t{1} << 20);
  std::unique_ptr<gchar, decltype(&g_free)> digest(
      g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(listed.data()), listed.size()),
      &g_free);

  setenv("TOLVIK_DATA_DIR", data.c_str(), 1);
  Spawned app({built_program("tolvik"), "--debug-page-script", script.string()});
  // The page script's line comes once the page has started on this library
  // and the script has read it three times over: some 35-45 s on two loaded
  // cores, and twice that beside another desktop test. It is waited for as
  // long as the run lets a test take, not the start-up lines' wait.
  auto lines = lines_until(app, "[tolvik] page script", kPageScriptWait);
  ASSERT_FALSE(lines.empty());
  ASSERT_EQ(lines.back().rfind("[tolvik] page script", 0), 0u)
      << "no answer from the page script within " << kPageScriptWait / 1000 << " s";
  auto answer = json::parse(page_script_value(lines.back()), nullptr, false);
  ASSERT_TRUE(answer.is_object()) << lines.back();
  EXPECT_EQ(answer["small"], json::parse(R"({"ok": "你好，小明！Tolvik 后端已就绪。"})"));
  EXPECT_EQ(answer["status"], 200);
  EXPECT_EQ(answer["type"], "application/json");
  EXPECT_EQ(answer["length"], listed.size());
  EXPECT_EQ(answer["sha256"], digest.get()) << "the fetched answer differs from the driver's";
  EXPECT_EQ(answer["again"], 404);
  EXPECT_EQ(answer["sameValue"], true);
  std::string window = find_window("Tolvik");
  ASSERT_FALSE(window.empty());
  EXPECT_TRUE(quit_with_ctrl_q(app, window));
}

TEST(App, ADatabaseItCannotOpenEndsTheStartWithItsText) {
  auto display = start_display();
  ASSERT_TRUE(display);
  TempDir dir;
  auto data = dir / "data";
  ASSERT_EQ(run_process({built_program("tools/tolvik-call"), "--data-dir", data.string()}).exit_code, 0);
  {
    auto conn = db::Connection::open_default((data / "tolvik.db").string());
    ASSERT_TRUE(conn->exec("UPDATE meta SET value = '9' WHERE key = 'schema_version'"));
  }
  setenv("TOLVIK_DATA_DIR", data.c_str(), 1);
  auto r = run_process({built_program("tolvik")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(own_lines(r.err), "[tolvik] start-up failed: database is at schema version 9, newer than this build understands (6)\n");
}

TEST(App, WithoutADisplayItEndsWithTheShellsText) {
  TempDir dir;
  unsetenv("DISPLAY");
  setenv("TOLVIK_DATA_DIR", (dir / "data").c_str(), 1);
  auto r = run_process({built_program("tolvik")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(own_lines(r.err), "[tolvik] could not open the X11 display\n");
  // Nothing was opened: the database is opened by the set-up, after the window.
  EXPECT_FALSE(std::filesystem::exists(dir / "data" / "tolvik.db"));
}

}  // namespace
}  // namespace tolvik::testing
