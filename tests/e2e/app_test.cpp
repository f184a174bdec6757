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

#include <unistd.h>

#include "shared/db/sqlite.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace tolvik::testing {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

constexpr int kLineWait = 90000;  // ms; a loaded machine starts webviews slowly

// Page script run by --debug-page-script: a greeting through the real
// bridge, and a capture-panel command the main window is not granted.
const char* kPageScript = R"(
  const greeting = await window.__TOLVIK__.invoke('greet', {name: '小明'});
  let refusal = null;
  try { await window.__TOLVIK__.invoke('grab_selection'); } catch (e) { refusal = e; }
  return {greeting, refusal};
)";

// Where xvfb-run -a starts looking for a free display: spread by process, so
// tests started together rarely race for the same number.
std::string first_display_number() { return std::to_string(200 + getpid() % 600); }

// An Xvfb of its own (xvfb-run -a) with openbox on it. The screen is larger
// than xvfb-run's default 1280 wide, so the window manager need not shrink
// the main window to fit its frame on screen.
class Display {
 public:
  Display() {
    auto where = dir_ / "display";
    std::string script = "printf '%s\\n%s\\n' \"$DISPLAY\" \"$XAUTHORITY\" > '" + where.string() +
                         ".tmp' && mv '" + where.string() + ".tmp' '" + where.string() +
                         "'; openbox >/dev/null 2>&1 & read _; kill $!";
    server_ = std::make_unique<Spawned>(std::vector<std::string>{"/usr/bin/xvfb-run", "-a", "-n", first_display_number(), "-s",
                                                                 "-screen 0 1920x1200x24", "/bin/sh", "-c", script});
    for (int i = 0; i < 300 && !std::filesystem::exists(where); ++i) std::this_thread::sleep_for(100ms);
    std::ifstream in(where);
    std::getline(in, display_);
    std::getline(in, xauthority_);
  }
  ~Display() {
    server_->close_input();  // the script ends openbox, xvfb-run its server
    server_->wait();
  }
  bool up() const { return !display_.empty(); }
  void use() const {
    setenv("DISPLAY", display_.c_str(), 1);
    if (!xauthority_.empty()) setenv("XAUTHORITY", xauthority_.c_str(), 1);
    setenv("NO_AT_BRIDGE", "1", 1);
  }

 private:
  TempDir dir_;
  std::unique_ptr<Spawned> server_;
  std::string display_, xauthority_;
};

// xvfb-run -a can lose a display number to a server started at the same
// moment; it then gives up, and another try picks a fresh number.
std::unique_ptr<Display> start_display() {
  for (int attempt = 0; attempt < 3; ++attempt) {
    auto display = std::make_unique<Display>();
    if (display->up()) {
      display->use();
      return display;
    }
  }
  return nullptr;
}

// The gesture line names one of the three statuses; which one depends on the
// keyboard watcher the build has (the set-up tests pin it with a fake).
bool is_gesture_line(const std::string& line) {
  for (const char* status : {"Listening", "NeedsPermission", "Unsupported"}) {
    if (line == std::string("[tolvik] global gesture: ") + status) return true;
  }
  return false;
}

// Whether `lines` hold the database line first and then the gesture line.
bool has_start_lines(const std::vector<std::string>& lines, const std::string& db_line) {
  if (lines.empty() || lines[0] != db_line) return false;
  for (const auto& line : lines) {
    if (is_gesture_line(line)) return true;
  }
  return false;
}

std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// The id of the window named exactly "Tolvik", waited for.
std::string find_main_window() {
  for (int i = 0; i < 300; ++i) {
    auto r = run_process({"/usr/bin/xdotool", "search", "--onlyvisible", "--name", "^Tolvik$"});
    if (r.exit_code == 0 && !trimmed(r.out).empty()) return trimmed(r.out.substr(0, r.out.find('\n')));
    std::this_thread::sleep_for(200ms);
  }
  return "";
}

// The standard-output lines up to and including the first that starts with
// `prefix`.
std::vector<std::string> lines_until(Spawned& app, const std::string& prefix) {
  std::vector<std::string> lines;
  for (;;) {
    std::string line = app.read_line(kLineWait);
    if (line.empty()) return lines;
    lines.push_back(line);
    if (line.starts_with(prefix)) return lines;
  }
}

bool quit_with_ctrl_q(Spawned& app, const std::string& window) {
  auto keys = run_process({"/usr/bin/xdotool", "windowactivate", "--sync", window, "key", "--clearmodifiers", "ctrl+q"});
  if (keys.exit_code != 0) return false;
  return app.wait() == 0;
}

std::string schema_of(const std::filesystem::path& db) {
  auto conn = shared::db::Connection::open_default(db.string());
  if (!conn) return "cannot open";
  std::string all;
  auto rows = conn->query_one<std::string>(
      "SELECT group_concat(sql, ';') || '|' || (SELECT value FROM meta WHERE key = 'schema_version') "
      "FROM (SELECT sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY name)",
      [](shared::db::Statement& s) -> shared::db::DbResult<std::string> { return s.column_text(0); });
  if (!rows || !*rows) return "unreadable";
  return **rows;
}

TEST(App, StartsShowsTheMainWindowAnswersThePageAndQuits) {
  auto display = start_display();
  ASSERT_TRUE(display) << "xvfb-run did not start a display";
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
    auto answer = json::parse(lines.back().substr(lines.back().find(':') + 2), nullptr, false);
    ASSERT_TRUE(answer.is_object()) << lines.back();
    EXPECT_EQ(answer["greeting"], "你好，小明！Tolvik 后端已就绪。");
    ASSERT_TRUE(answer["refusal"].is_string()) << answer.dump();
    EXPECT_NE(answer["refusal"].get<std::string>().find("grab_selection"), std::string::npos) << answer.dump();

    std::string window = find_main_window();
    ASSERT_FALSE(window.empty()) << "no window named Tolvik";
    auto geometry = run_process({"/usr/bin/xdotool", "getwindowgeometry", "--shell", window});
    EXPECT_NE(geometry.out.find("WIDTH=1280\n"), std::string::npos) << geometry.out;
    EXPECT_NE(geometry.out.find("HEIGHT=820\n"), std::string::npos) << geometry.out;

    // The page has drawn something: the window holds more than a few colours.
    auto shot = dir / "main.png";
    std::this_thread::sleep_for(1s);
    ASSERT_EQ(run_process({"/usr/bin/import", "-window", window, shot.string()}).exit_code, 0);
    auto colours = run_process({"/usr/bin/identify", "-format", "%k", shot.string()});
    ASSERT_EQ(colours.exit_code, 0) << colours.err;
    EXPECT_GT(std::atoi(colours.out.c_str()), 8) << "the window looks blank";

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
    std::string window = find_main_window();
    ASSERT_FALSE(window.empty());
    EXPECT_TRUE(quit_with_ctrl_q(again, window));
    EXPECT_EQ(schema_of(data / "tolvik.db"), schema);
  }
  // The capture panel is not built yet; a call in its name through the same
  // dispatcher, on the same data, is refused a main-window command.
  auto call = run_process({built_program("tools/tolvik-call"), "--data-dir", data.string()},
                          R"({"window": "capture", "command": "greet", "args": {"name": "小明"}})" "\n");
  EXPECT_EQ(call.exit_code, 0) << call.err;
  EXPECT_EQ(call.out, db_line + "\n" + R"({"refused":"command `greet` is not allowed for window `capture`"})" + "\n");
}

TEST(App, ADatabaseItCannotOpenEndsTheStartWithItsText) {
  auto display = start_display();
  ASSERT_TRUE(display) << "xvfb-run did not start a display";
  TempDir dir;
  auto data = dir / "data";
  ASSERT_EQ(run_process({built_program("tools/tolvik-call"), "--data-dir", data.string()}).exit_code, 0);
  {
    auto conn = shared::db::Connection::open_default((data / "tolvik.db").string());
    ASSERT_TRUE(conn->exec("UPDATE meta SET value = '9' WHERE key = 'schema_version'"));
  }
  setenv("TOLVIK_DATA_DIR", data.c_str(), 1);
  auto r = run_process({built_program("tolvik")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "[tolvik] start-up failed: database is at schema version 9, newer than this build understands (6)\n");
}

TEST(App, WithoutADisplayItEndsWithTheShellsText) {
  TempDir dir;
  unsetenv("DISPLAY");
  setenv("TOLVIK_DATA_DIR", (dir / "data").c_str(), 1);
  auto r = run_process({built_program("tolvik")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "[tolvik] could not open the X11 display\n");
  // Nothing was opened: the database is opened by the set-up, after the window.
  EXPECT_FALSE(std::filesystem::exists(dir / "data" / "tolvik.db"));
}

}  // namespace
}  // namespace tolvik::testing
