// Test support: a private Xvfb for this test program, and waits with a
// time-out.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace tolvik::testing {

// Starts an Xvfb of this process's own (stopped at exit) and points DISPLAY
// at it; later calls reuse it. False when none could be started.
bool own_display();

// Polls `done` every 20 ms until it holds or the time is up (a limit for a
// loaded machine, not a speed target).
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(60));

// A window (never mapped) with that _NET_WM_PID, or none; it lives as long
// as the process.
unsigned long make_window(std::optional<unsigned long> pid);
void destroy_window(unsigned long window);
// How many windows were made or destroyed on the root window while `f` ran.
int top_level_windows_made_or_destroyed_during(const std::function<void()>& f);
// Names `window` (0: none) as the root window's _NET_ACTIVE_WINDOW, as a
// window manager would.
void set_active_window(unsigned long window);


}  // namespace tolvik::testing
