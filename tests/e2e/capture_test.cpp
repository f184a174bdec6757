// The capture panel with the real application on a private X display: a
// double tap of Control brings the panel up at the bottom of the screen the
// pointer is on and a second one puts it away; the text another program has
// selected reaches the capture page once; a region drawn with the pointer
// comes back as a screenshot file of that size.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "e2e/e2e_support.hpp"

namespace tolvik::testing {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// First capture-page script: starts listening, then answers at once, so the
// test knows the page hears events before it makes any.
const char* kListen = R"(
  const seen = window.__e2e = {selection: [], shown: 0};
  await window.__TOLVIK__.listen('tolvik://selection-text', (e) => seen.selection.push(e.payload));
  await window.__TOLVIK__.listen('tolvik://capture-shown', () => { seen.shown += 1; });
  return 'listening';
)";

// Second one: waits for the selection, gives a repeat time to arrive, then
// asks for a region screenshot, which the test draws.
const char* kCollect = R"(
  const seen = window.__e2e;
  const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
  for (let waited = 0; seen.selection.length === 0 && waited < 60000; waited += 100) await sleep(100);
  await sleep(2000);
  const selection = [...seen.selection];
  const shot = await window.__TOLVIK__.invoke('capture_region', {nowMillis: 1765000000000});
  return {selection, shown: seen.shown, shot};
)";

TEST(Capture, GesturesBringThePanelTheSelectionReachesItAndARegionIsShot) {
  auto display = start_display();
  ASSERT_TRUE(display);
  TempDir dir;
  auto data = dir / "data";
  auto listen = dir / "listen.js", collect = dir / "collect.js";
  std::ofstream(listen) << kListen;
  std::ofstream(collect) << kCollect;
  setenv("TOLVIK_DATA_DIR", data.c_str(), 1);

  Spawned app({built_program("tolvik"), "--debug-capture-script", listen.string(), "--debug-capture-script",
               collect.string()});
  auto lines = lines_until(app, "[tolvik] page script");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "[tolvik] global gesture: Listening"), lines.end())
      << ::testing::PrintToString(lines);
  ASSERT_FALSE(lines.empty());
  ASSERT_EQ(page_script_value(lines.back()), "\"listening\"") << ::testing::PrintToString(lines);
  const std::string main_window = find_window("Tolvik");
  ASSERT_FALSE(main_window.empty()) << "no main window";

  // Another program in front, with text selected in it.
  const std::string quote = "从别处选中的一段话 — a quote";
  SelectionOwner other("Another program", quote);
  const std::string other_window = find_window("Another program");
  ASSERT_EQ(other_window, other.window_id());
  for (const auto deadline = std::chrono::steady_clock::now() + 60s;
       !active_window_is(other_window) && std::chrono::steady_clock::now() < deadline;) {
    run_process({"/usr/bin/xdotool", "windowactivate", other_window}, "", 30);
    std::this_thread::sleep_for(200ms);
  }
  ASSERT_TRUE(active_window_is(other_window)) << "the other program did not come to the front within a minute";
  run_process({"/usr/bin/xdotool", "mousemove", "300", "500"});

  // On a loaded machine the two taps can reach the watcher too far apart to
  // make one gesture: tap again while no panel has come up. Each double tap
  // that is seen toggles the panel, so a slow show is waited for 40 s before
  // the next tap: a tap sent while a show is on its way would hide it again.
  std::string panel;
  for (int attempt = 0; attempt < 4 && panel.empty(); ++attempt) {
    double_tap_control();
    panel = find_window("Tolvik 捕获", 200);
  }
  ASSERT_FALSE(panel.empty()) << "four double taps of Control did not bring the panel up";
  // Centred, its bottom edge 4 % of the 1200-pixel height above the bottom
  // of the screen the pointer is on (this one has no panels); the page may
  // have sized it to its content, which keeps both.
  auto placed = settled_geometry_of(panel, [](const Geometry& g) {
    return g.width > 0 && std::abs(g.x + g.width / 2.0 - 1920 / 2.0) <= 1.0 && g.y + g.height == 1200 - 48;
  });
  EXPECT_GT(placed.width, 0);
  EXPECT_GT(placed.height, 0);
  const char* still = find_window("Tolvik 捕获", 1).empty() ? " (the panel is hidden now)" : "";
  EXPECT_NEAR(placed.x + placed.width / 2.0, 1920 / 2.0, 1.0) << placed.x << " + " << placed.width << " / 2" << still;
  EXPECT_EQ(placed.y + placed.height, 1200 - 48) << placed.y << " + " << placed.height << still;
  // The panel takes the keyboard; the selection still comes from the program
  // that was in front.
  bool panel_active = false;
  for (int i = 0; i < 150 && !(panel_active = active_window_is(panel)); ++i) std::this_thread::sleep_for(200ms);
  EXPECT_TRUE(panel_active) << "the panel did not take the keyboard";

  // The page takes its screenshot once the selection came. slop follows
  // the pointer step by step and takes it some time after it starts, so the
  // drag is drawn again until slop is done.
  auto slop_running = [&] { return has_child_named(app.pid(), "slop"); };
  // The page waits up to a minute for the selection before it asks.
  bool started = false;
  for (int i = 0; i < 900 && !(started = slop_running()); ++i) std::this_thread::sleep_for(100ms);
  ASSERT_TRUE(started) << "the region tool never started; the page said: "
                       << ::testing::PrintToString(lines_until(app, "[tolvik] page script"));
  auto slop_ends_within = [&](std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (slop_running() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(100ms);
    return !slop_running();
  };
  for (const auto deadline = std::chrono::steady_clock::now() + 120s;
       slop_running() && std::chrono::steady_clock::now() < deadline;) {
    run_process({"/usr/bin/xdotool", "mousemove", "100", "150", "sleep", "0.2", "mousedown", "1", "sleep", "0.2",
                 "mousemove", "200", "200", "sleep", "0.2", "mousemove", "300", "250", "sleep", "0.2", "mouseup", "1"});
    if (slop_ends_within(5s)) break;
  }
  ASSERT_FALSE(slop_running()) << "the region tool was still running two minutes after the first drag";

  auto shot_lines = lines_until(app, "[tolvik] page script");
  ASSERT_FALSE(shot_lines.empty());
  auto answer = json::parse(page_script_value(shot_lines.back()), nullptr, false);
  ASSERT_TRUE(answer.is_object()) << ::testing::PrintToString(shot_lines);
  EXPECT_EQ(answer["selection"], json::array({quote})) << "the selection arrives once, exactly as selected";
  EXPECT_GE(answer["shown"].get<int>(), 1);
  const json& shot = answer["shot"];
  ASSERT_TRUE(shot.is_object()) << answer.dump();
  const std::filesystem::path path = shot["path"].get<std::string>();
  EXPECT_TRUE(path.filename().string().starts_with("region-")) << path;
  EXPECT_EQ(shot["mime"], "image/png");
  ASSERT_TRUE(std::filesystem::exists(path)) << path;
  EXPECT_EQ(shot["size"].get<std::uint64_t>(), std::filesystem::file_size(path));
  auto size = run_process({"/usr/bin/identify", "-format", "%w %h", path.string()});
  // slop counts both edge pixels.
  int width = 0, height = 0;
  std::istringstream(size.out) >> width >> height;
  EXPECT_NEAR(width, 200, 1) << "the region drawn from (100, 150) to (300, 250)";
  EXPECT_NEAR(height, 100, 1);

  // A second double tap puts the panel away.
  run_process({"/usr/bin/xdotool", "mousemove", "300", "500"});
  std::this_thread::sleep_for(500ms);
  double_tap_control();
  bool hidden = false;
  for (const auto deadline = std::chrono::steady_clock::now() + 60s;
       !(hidden = find_window("Tolvik 捕获", 1).empty()) && std::chrono::steady_clock::now() < deadline;) {
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_TRUE(hidden) << "a second double tap did not put the panel away within a minute";

  EXPECT_TRUE(quit_with_ctrl_q(app, main_window)) << "Ctrl+Q did not end the application cleanly";
}

}  // namespace
}  // namespace tolvik::testing
