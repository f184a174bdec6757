// The X11 layers on a private X server: the PRIMARY selection read only from
// the program that owns it, the raw-key watcher turning a real double tap of
// Control into the capture gesture, and the region tool's two outcomes.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <condition_variable>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include <unistd.h>

#include "x11/x11_display_support.hpp"
#include "platform/hotkey/recogniser.hpp"
#include "x11/hotkey/xinput_tap.hpp"
#include "x11/screenshot/region_tool.hpp"
#include "x11/selection/x_sources.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace tolvik::testing {
namespace {

namespace hk = platform::hotkey;
using namespace std::chrono_literals;

class X11Layers : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(own_display()) << "no Xvfb could be started"; }
};

TEST_F(X11Layers, PrimaryIsReadOnlyFromTheProgramThatOwnsIt) {
  const std::string text = "选中的一段 text\nsecond line";
  // xclip in the foreground owns PRIMARY for as long as it runs.
  Spawned owner({"/usr/bin/xclip", "-quiet", "-selection", "primary", "-i"});
  ASSERT_TRUE(owner.write(text));
  owner.close_input();

  x11::selection::XSelectionReader reader;
  std::optional<std::string> read;
  EXPECT_TRUE(wait_until([&] { return (read = reader.selected_text(owner.pid())).has_value(); }))
      << "the owner's selection was never read";
  EXPECT_EQ(read, text);
  // Another program in front does not get the owner's text.
  EXPECT_EQ(reader.selected_text(getpid()), std::nullopt);
  EXPECT_EQ(reader.selected_text(owner.pid() + 100000), std::nullopt);

  // Reading again and again makes and destroys no windows: a window that
  // comes and goes under a program walking the window tree (the region
  // tool) ends that program.
  const int comings_and_goings = top_level_windows_made_or_destroyed_during([&] {
    for (int i = 0; i < 5; ++i) EXPECT_EQ(reader.selected_text(owner.pid()), text);
  });
  EXPECT_EQ(comings_and_goings, 0);
}

TEST_F(X11Layers, AnActiveWindowThatHasGoneNamesNoApplicationAndEndsNothing) {
  x11::selection::XFrontmostApp front;
  // The window manager still names a window that its program has just
  // destroyed: asking about it is an X error, which must not end us.
  const unsigned long gone = make_window(4242);
  destroy_window(gone);
  set_active_window(gone);
  EXPECT_EQ(front.frontmost_pid(), std::nullopt);
  const unsigned long other = make_window(4242);
  set_active_window(other);
  EXPECT_EQ(front.frontmost_pid(), 4242) << "the connection still answers after the error";
}

TEST_F(X11Layers, TheApplicationInFrontIsTheOneBeforeOurPanelWhileThePanelIsActive) {
  // No window manager here: the test plays it and names the active window.
  const unsigned long other = make_window(4242);
  const unsigned long panel = make_window(static_cast<unsigned long>(getpid()));
  const unsigned long unnamed = make_window(std::nullopt);

  x11::selection::XFrontmostApp front;
  front.set_own_panel([panel] { return panel; });
  auto with_active = [&](unsigned long w) {
    set_active_window(w);
    return front.frontmost_pid();
  };
  EXPECT_EQ(with_active(other), 4242);
  EXPECT_EQ(with_active(panel), 4242) << "the panel hides the application it came up over";
  EXPECT_EQ(with_active(unnamed), std::nullopt) << "a window without a process id";
  EXPECT_EQ(with_active(panel), std::nullopt);
  EXPECT_EQ(with_active(0), std::nullopt);
}

// How long keys sent with xdotool may take to reach the watcher on a loaded
// machine; only an upper bound on waits for them.
constexpr auto kKeysArrive = 60s;

// Key events the tap delivers, collected from its thread.
struct Seen {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<hk::KeyEvent> events;
  std::atomic<bool> tap_ended{false};

  std::vector<hk::KeyEvent> take() {
    std::lock_guard lock(mutex);
    return std::exchange(events, {});
  }
  // Waits until 300 ms pass without a new event, so the stragglers of one
  // batch of keys do not spill into the next.
  void settle() {
    std::unique_lock lock(mutex);
    for (std::size_t n = events.size(); changed.wait_for(lock, 300ms, [&] { return events.size() > n; });
         n = events.size()) {
    }
  }
  bool wait_for_count(std::size_t n, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, timeout, [&] { return events.size() >= n; });
  }
};

// The tap runs for the rest of the program, so it and what it feeds live as
// long as the process.
Seen& start_tap() {
  static Seen* seen = [] {
    auto* s = new Seen;
    auto* tap = new x11::hotkey::XInputKeyboardTap;
    std::thread([s, tap] {
      tap->run([s](const hk::KeyEvent& e) {
        {
          std::lock_guard lock(s->mutex);
          s->events.push_back(e);
        }
        s->changed.notify_all();
      });
      // The watcher only returns when it could not listen at all.
      s->tap_ended = true;
    }).detach();
    return s;
  }();
  return *seen;
}

void xdotool(std::vector<std::string> args) {
  args.insert(args.begin(), "/usr/bin/xdotool");
  auto r = run_process(args);
  ASSERT_EQ(r.exit_code, 0) << r.err;
}

hk::Gesture gesture_of(const std::vector<hk::KeyEvent>& events) {
  hk::Recogniser recogniser;
  hk::Gesture last = hk::Gesture::None;
  for (const auto& e : events) {
    if (auto g = recogniser.handle(e); g != hk::Gesture::None) last = g;
  }
  return last;
}

TEST_F(X11Layers, RawKeyWatcherSeesADoubleTapOfControlFromAnotherProgram) {
  x11::hotkey::XInputKeyboardTap probe;
  ASSERT_TRUE(probe.supported());
  Seen& seen = start_tap();
  // The tap selects its events on a thread of its own; tap Shift until it
  // hears one, so the gesture below is not sent before it listens.
  ASSERT_TRUE(wait_until(
      [&] {
        run_process({"/usr/bin/xdotool", "key", "shift"});
        return seen.wait_for_count(1, 300ms);
      },
      kKeysArrive))
      << "the keyboard watcher heard nothing within a minute on " << std::getenv("DISPLAY")
      << (seen.tap_ended ? " (it could not listen)" : " (it was listening)");
  // Once it listens, a tap of Shift is a press and a release.
  seen.settle();
  seen.take();
  xdotool({"key", "shift"});
  ASSERT_TRUE(seen.wait_for_count(2, kKeysArrive));
  seen.settle();
  EXPECT_GE(seen.take().size(), 2u);

  xdotool({"keydown", "Control_L", "keyup", "Control_L", "keydown", "Control_L", "keyup", "Control_L"});
  ASSERT_TRUE(seen.wait_for_count(4, kKeysArrive));
  seen.settle();
  auto tap = seen.take();
  // xdotool's key-up of a modifier also lets go of the modifier it maps to,
  // so a release may come twice; the presses are exactly two.
  auto presses = std::count_if(tap.begin(), tap.end(), [](const hk::KeyEvent& e) { return e.mods.control; });
  EXPECT_EQ(presses, 2);
  for (const auto& e : tap) {
    EXPECT_EQ(e.kind, hk::KeyEvent::Kind::FlagsChanged);
    EXPECT_FALSE(e.synthesised) << "another program's keys taken for our own";
  }
  EXPECT_TRUE(tap.front().mods.control);
  EXPECT_FALSE(tap.back().mods.control);
  EXPECT_EQ(gesture_of(tap), hk::Gesture::Capture);

  // Too slow for a double tap.
  xdotool({"keydown", "Control_L", "keyup", "Control_L", "sleep", "0.6", "keydown", "Control_L", "keyup", "Control_L"});
  ASSERT_TRUE(seen.wait_for_count(4, kKeysArrive));
  seen.settle();
  EXPECT_EQ(gesture_of(seen.take()), hk::Gesture::None);

  // Another key between the taps is not the gesture either.
  xdotool({"keydown", "Control_L", "keyup", "Control_L", "key", "a", "keydown", "Control_L", "keyup", "Control_L"});
  ASSERT_TRUE(seen.wait_for_count(6, kKeysArrive));
  seen.settle();
  EXPECT_EQ(gesture_of(seen.take()), hk::Gesture::None);
}

// Width and height from a PNG's header.
std::pair<int, int> png_size(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char h[24] = {};
  in.read(reinterpret_cast<char*>(h), sizeof h);
  auto be = [&](int at) { return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]; };
  return {be(16), be(20)};
}

TEST_F(X11Layers, RegionToolIsCancelledByEscapeAndShootsADraggedRegion) {
  TempDir dir;
  x11::screenshot::SlopMaimTool tool;

  using Run = std::future<std::expected<int, std::string>>;
  Run cancelled, taken;
  // Whatever happens below, no slop is left waiting for a person before the
  // runs' ends wait for it (this ends first: it is declared after them).
  struct EndSlop {
    ~EndSlop() { run_process({"/usr/bin/pkill", "-P", std::to_string(getpid()), "-x", "slop"}); }
  } end_slop;

  // The region tool's probe would take the pointer from slop, so the test
  // looks for the program instead, and repeats what it sends until slop,
  // which takes the pointer and keyboard some time after it starts, ends.
  auto slop_running = [] { return has_child_named(getpid(), "slop"); };
  constexpr auto kSlopEnds = 120s;
  auto cancelled_file = dir / "cancelled.png";
  cancelled = std::async(std::launch::async, [&] { return tool.run(cancelled_file); });
  ASSERT_TRUE(wait_until(slop_running)) << "slop never started";
  for (const auto deadline = std::chrono::steady_clock::now() + kSlopEnds;
       cancelled.wait_for(0s) != std::future_status::ready && std::chrono::steady_clock::now() < deadline;) {
    xdotool({"key", "Escape"});
    cancelled.wait_for(2s);
  }
  ASSERT_EQ(cancelled.wait_for(0s), std::future_status::ready) << "slop was still running two minutes after Escape";
  auto status = cancelled.get();
  ASSERT_TRUE(status) << status.error();
  EXPECT_EQ(*status, 0);
  EXPECT_FALSE(std::filesystem::exists(cancelled_file));

  auto taken_file = dir / "taken.png";
  taken = std::async(std::launch::async, [&] { return tool.run(taken_file); });
  ASSERT_TRUE(wait_until(slop_running)) << "slop never started";
  // slop follows the pointer step by step, so the drag moves in steps.
  for (const auto deadline = std::chrono::steady_clock::now() + kSlopEnds;
       taken.wait_for(0s) != std::future_status::ready && std::chrono::steady_clock::now() < deadline;) {
    xdotool({"mousemove", "100", "100", "sleep", "0.2", "mousedown", "1", "sleep", "0.2", "mousemove", "200", "180",
             "sleep", "0.2", "mousemove", "300", "250", "sleep", "0.2", "mouseup", "1"});
    taken.wait_for(5s);
  }
  ASSERT_EQ(taken.wait_for(0s), std::future_status::ready) << "slop was still running two minutes after the first drag";
  status = taken.get();
  ASSERT_TRUE(status) << status.error();
  EXPECT_EQ(*status, 0);
  ASSERT_TRUE(std::filesystem::exists(taken_file));
  auto [w, h] = png_size(taken_file);
  // slop counts both edge pixels.
  EXPECT_NEAR(w, 200, 1);
  EXPECT_NEAR(h, 150, 1);
}

}  // namespace
}  // namespace tolvik::testing
