// The capture panel takes the keyboard in the real application on a private
// X display with a window manager: after the double tap of Control the
// focused window is the panel and typed text reaches the composer; the voice
// key pressed twice dictates and asks without leaving a "2" behind; the
// second double tap gives the keyboard back to the program that had it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "e2e/e2e_support.hpp"

namespace tolvik::testing {
namespace {

using namespace std::chrono_literals;

// Each script waits in the page for what the test has just done and
// answers with what it found; the first answers at once.
const char* kReady = R"(return 'ready';)";

const char* kTyped = R"(
  const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
  const field = () => document.querySelector('textarea.composer-text');
  for (let waited = 0; waited < 90000; waited += 100) {
    if (field() && field().value === 'hello tolvik' && document.activeElement === field()) break;
    await sleep(100);
  }
  return {value: field() ? field().value : null, focused: document.activeElement === field()};
)";

const char* kListening = R"(
  const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
  const tray = () => document.querySelector('[role="dialog"][aria-label="听写"]');
  for (let waited = 0; waited < 90000 && !tray(); waited += 100) await sleep(100);
  return tray() ? 'listening' : 'no tray';
)";

const char* kAsked = R"(
  const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
  const asked = () => document.querySelector('.conversation-summary .capsule-utterance');
  for (let waited = 0; waited < 90000 && !asked(); waited += 100) await sleep(100);
  return asked() ? asked().textContent : null;
)";

std::string focused_window_name() {
  return trimmed(run_process({"/usr/bin/xdotool", "getwindowfocus", "getwindowname"}).out);
}

// Waits up to `tries` × 200 ms for the focused window to be named `name`.
bool focus_reaches(const std::string& name, int tries = 150) {
  for (int i = 0; i < tries; ++i) {
    if (focused_window_name() == name) return true;
    std::this_thread::sleep_for(200ms);
  }
  return false;
}

TEST(CaptureKeyboard, ThePanelTakesTheKeyboardTheVoiceKeyTypesNothingAndHidingGivesItBack) {
  auto display = start_display();
  ASSERT_TRUE(display) << "xvfb-run did not start a display";
  TempDir dir;
  setenv("TOLVIK_DATA_DIR", (dir / "data").c_str(), 1);
  std::vector<std::string> argv{built_program("tolvik")};
  int n = 0;
  for (const char* script : {kReady, kTyped, kListening, kAsked}) {
    auto path = dir / ("script" + std::to_string(n++) + ".js");
    std::ofstream(path) << script;
    argv.push_back("--debug-capture-script");
    argv.push_back(path.string());
  }
  Spawned app(argv);
  auto lines = lines_until(app, "[tolvik] page script");
  ASSERT_FALSE(lines.empty());
  ASSERT_EQ(page_script_value(lines.back()), "\"ready\"") << ::testing::PrintToString(lines);
  const std::string main_window = find_window("Tolvik");
  ASSERT_FALSE(main_window.empty()) << "no main window";

  // Another program in front, with the keyboard.
  SelectionOwner other("Another program", "anything");
  const std::string other_window = find_window("Another program");
  ASSERT_FALSE(other_window.empty());
  for (int i = 0; i < 50 && !active_window_is(other_window); ++i) {
    run_process({"/usr/bin/xdotool", "windowactivate", other_window}, "", 10);
    std::this_thread::sleep_for(200ms);
  }
  ASSERT_TRUE(active_window_is(other_window)) << "the other program never came to the front";
  run_process({"/usr/bin/xdotool", "mousemove", "300", "500"});

  run_process({"/usr/bin/xdotool", "key", "--delay", "120", "Control_L", "Control_L"});
  ASSERT_FALSE(find_window("Tolvik 捕获", 150).empty()) << "a double tap of Control did not bring the panel up";
  ASSERT_TRUE(focus_reaches("Tolvik 捕获")) << "the focus stayed with " << focused_window_name();

  // Typed at once, without a click.
  run_process({"/usr/bin/xdotool", "type", "--delay", "60", "hello tolvik"});
  lines = lines_until(app, "[tolvik] page script");
  ASSERT_FALSE(lines.empty());
  const auto typed = nlohmann::json::parse(page_script_value(lines.back()), nullptr, false);
  EXPECT_EQ(typed, (nlohmann::json{{"value", "hello tolvik"}, {"focused", true}})) << ::testing::PrintToString(lines);

  // The voice key starts dictation, and once the tray shows, finishes it.
  run_process({"/usr/bin/xdotool", "key", "super+2"});
  lines = lines_until(app, "[tolvik] page script");
  ASSERT_FALSE(lines.empty());
  ASSERT_EQ(page_script_value(lines.back()), "\"listening\"") << ::testing::PrintToString(lines);
  run_process({"/usr/bin/xdotool", "key", "super+2"});
  lines = lines_until(app, "[tolvik] page script");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(page_script_value(lines.back()), "\"「hello tolvik 帮我把这个记一下」\"")
      << "the turn holds the typed text and the dictated sentence, and no \"2\"";

  // A second double tap puts the panel away and the keyboard back.
  run_process({"/usr/bin/xdotool", "key", "--delay", "120", "Control_L", "Control_L"});
  bool hidden = false;
  for (int i = 0; i < 150 && !(hidden = find_window("Tolvik 捕获", 1).empty()); ++i) std::this_thread::sleep_for(200ms);
  ASSERT_TRUE(hidden) << "a second double tap did not put the panel away";
  EXPECT_TRUE(focus_reaches("Another program")) << "the focus went to " << focused_window_name();

  EXPECT_TRUE(quit_with_ctrl_q(app, main_window)) << "Ctrl+Q did not end the application cleanly";
}

}  // namespace
}  // namespace tolvik::testing
