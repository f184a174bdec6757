// The gestures beside a real terminal on a private X display with a window
// manager: a terminal whose job records every interrupt it gets, with
// nothing selected (it owns no PRIMARY selection). The voice key and the
// double tap of Control post no key into it, so its job never hears an
// interrupt; the first Escape after the voice key puts the panel away, and
// every double tap acts: show, hide, show, hide.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "e2e/e2e_support.hpp"

namespace tolvik::testing {
namespace {

using namespace std::chrono_literals;

const char* kReady = R"(return 'ready';)";

// Waits until dictation runs in the panel: the voice key's panel is up and
// its page has the keyboard's next key coming.
const char* kListening = R"(
  const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
  const tray = () => document.querySelector('[role="dialog"][aria-label="听写"]');
  for (let waited = 0; waited < 90000 && !(tray() && document.hasFocus()); waited += 100) await sleep(100);
  return tray() ? 'listening' : 'no tray';
)";

// The job: says it is ready, then sleeps for good, writing a line for each
// interrupt the terminal sends it.
const char* kJob = R"(trap 'echo interrupted >> "$1"' INT
echo ready >> "$1"
while :; do sleep 1; done
)";

std::string read_all(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool panel_shown() { return !find_window("Tolvik 捕获", 1).empty(); }

TEST(FrontProgram, ATerminalJobHearsNoInterruptAndEveryGestureActs) {
  auto display = start_display();
  ASSERT_TRUE(display) << "xvfb-run did not start a display";
  TempDir dir;
  setenv("TOLVIK_DATA_DIR", (dir / "data").c_str(), 1);
  std::vector<std::string> argv{built_program("tolvik")};
  int n = 0;
  for (const char* script : {kReady, kListening}) {
    auto path = dir / ("script" + std::to_string(n++) + ".js");
    std::ofstream(path) << script;
    argv.push_back("--debug-capture-script");
    argv.push_back(path.string());
  }
  Spawned app(argv);
  auto lines = lines_until(app, "[tolvik] page script");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "[tolvik] global gesture: Listening"), lines.end())
      << ::testing::PrintToString(lines);
  ASSERT_FALSE(lines.empty());
  ASSERT_EQ(page_script_value(lines.back()), "\"ready\"") << ::testing::PrintToString(lines);
  const std::string main_window = find_window("Tolvik");
  ASSERT_FALSE(main_window.empty()) << "no main window";

  const auto job = dir / "job.sh", log = dir / "job.log";
  std::ofstream(job) << kJob;
  Spawned terminal({"/usr/bin/xterm", "-T", "A terminal", "-e", "/bin/sh", job.string(), log.string()});
  ASSERT_TRUE(wait_until([&] { return read_all(log) == "ready\n"; })) << "the job never started";
  const std::string terminal_window = find_window("A terminal");
  ASSERT_FALSE(terminal_window.empty()) << "no terminal window";
  ASSERT_TRUE(wait_until([&] {
    if (active_window_is(terminal_window)) return true;
    run_process({"/usr/bin/xdotool", "windowactivate", terminal_window}, "", 30);
    return false;
  })) << "the terminal never came to the front";
  run_process({"/usr/bin/xdotool", "mousemove", "300", "500"});

  // The voice key brings the panel up dictating; the first Escape puts it
  // away, since nothing was said.
  run_process({"/usr/bin/xdotool", "key", "super+2"});
  ASSERT_TRUE(wait_until(panel_shown)) << "the voice key did not bring the panel up";
  lines = lines_until(app, "[tolvik] page script");
  ASSERT_FALSE(lines.empty());
  ASSERT_EQ(page_script_value(lines.back()), "\"listening\"") << ::testing::PrintToString(lines);
  run_process({"/usr/bin/xdotool", "key", "Escape"});
  EXPECT_TRUE(wait_until([] { return !panel_shown(); })) << "the first Escape did not put the panel away";
  ASSERT_TRUE(wait_until([&] { return active_window_is(terminal_window); }))
      << "the keyboard did not go back to the terminal";

  // Four double taps in a row, each waited for: every one acts.
  for (int tap = 1; tap <= 4; ++tap) {
    const bool show = tap % 2 == 1;
    double_tap_control();
    EXPECT_TRUE(wait_until([&] { return panel_shown() == show; }))
        << "double tap " << tap << " did not " << (show ? "show" : "hide") << " the panel";
  }

  EXPECT_EQ(read_all(log), "ready\n") << "a key posted into the terminal interrupted its job";
  // The job does hear an interrupt typed into its terminal.
  ASSERT_TRUE(wait_until([&] {
    if (active_window_is(terminal_window)) return true;
    run_process({"/usr/bin/xdotool", "windowactivate", terminal_window}, "", 30);
    return false;
  }));
  run_process({"/usr/bin/xdotool", "key", "ctrl+c"});
  EXPECT_TRUE(wait_until([&] { return read_all(log) == "ready\ninterrupted\n"; })) << read_all(log);

  EXPECT_TRUE(quit_with_ctrl_q(app, main_window)) << "Ctrl+Q did not end the application cleanly";
}

}  // namespace
}  // namespace tolvik::testing
