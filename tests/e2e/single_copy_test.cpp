// The real application started on a data folder a copy already runs on, on
// a private X display with openbox: the later start shows the running copy's
// window (also after the window manager closed it) and ends, a copy on
// another folder runs beside it, and a copy killed outright stops no later
// start.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <signal.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_support.hpp"

namespace tolvik::testing {
namespace {

// Asks the window manager to close a window, as its title bar's × does.
void close_through_window_manager(const std::string& window) {
  ::Display* d = XOpenDisplay(nullptr);
  if (!d) return;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = std::stoul(window);
  event.xclient.message_type = XInternAtom(d, "_NET_CLOSE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = CurrentTime;
  event.xclient.data.l[1] = 2;  // a pager or taskbar asks: the manager does not second-guess it
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XCloseDisplay(d);
}

// The ids of the visible windows named Tolvik.
std::vector<std::string> visible_main_windows() {
  std::vector<std::string> ids;
  std::istringstream out(run_process({"/usr/bin/xdotool", "search", "--onlyvisible", "--name", "^Tolvik$"}).out);
  for (std::string id; std::getline(out, id);)
    if (!id.empty()) ids.push_back(id);
  return ids;
}

std::string active_window() { return trimmed(run_process({"/usr/bin/xdotool", "getactivewindow"}).out); }

TEST(SingleCopy, ASecondStartShowsTheRunningCopysWindowAndEnds) {
  auto display = start_display();
  ASSERT_TRUE(display);
  TempDir dir;
  auto data = dir / "data";
  setenv("TOLVIK_DATA_DIR", data.c_str(), 1);
  const std::string handed_over = "[tolvik] already running on " + data.string() + ": its window was brought forward\n";

  Spawned first({built_program("tolvik")});
  auto lines = lines_until(first, "[tolvik] global gesture");
  ASSERT_FALSE(lines.empty() || !is_gesture_line(lines.back())) << ::testing::PrintToString(lines);
  const std::string window = find_window("Tolvik");
  ASSERT_FALSE(window.empty()) << "no window named Tolvik";

  for (bool closed : {false, true}) {
    SCOPED_TRACE(closed ? "after the window was closed" : "while the window is shown");
    if (closed) {
      close_through_window_manager(window);
      ASSERT_TRUE(wait_until([] { return visible_main_windows().empty(); })) << "the window manager did not close it";
    }
    auto second = run_process({built_program("tolvik")});
    EXPECT_EQ(second.exit_code, 0) << second.err;
    EXPECT_EQ(second.out, handed_over);
    EXPECT_TRUE(wait_until([&] {
      return visible_main_windows() == std::vector<std::string>{window} && active_window() == window;
    })) << "shown: " << ::testing::PrintToString(visible_main_windows()) << ", active: " << active_window();
  }

  // Another data folder runs a copy of its own beside it.
  setenv("TOLVIK_DATA_DIR", (dir / "other").c_str(), 1);
  {
    Spawned other({built_program("tolvik")});
    lines = lines_until(other, "[tolvik] global gesture");
    ASSERT_FALSE(lines.empty() || !is_gesture_line(lines.back())) << ::testing::PrintToString(lines);
    std::string own;
    ASSERT_TRUE(wait_until([&] {
      for (const auto& id : visible_main_windows())
        if (id != window) own = id;
      return !own.empty();
    })) << "the other folder's copy showed no window";
    EXPECT_TRUE(quit_with_ctrl_q(other, own));
  }

  // A copy killed outright leaves nothing that stops the next start.
  setenv("TOLVIK_DATA_DIR", data.c_str(), 1);
  first.kill_and_wait(SIGKILL);
  Spawned next({built_program("tolvik")});
  lines = lines_until(next, "[tolvik] db at");
  ASSERT_FALSE(lines.empty()) << "the start after the killed copy printed nothing";
  EXPECT_EQ(lines.back(), "[tolvik] db at " + (data / "tolvik.db").string());
  std::string again = find_window("Tolvik");
  ASSERT_FALSE(again.empty());
  EXPECT_TRUE(quit_with_ctrl_q(next, again));
}

}  // namespace
}  // namespace tolvik::testing
