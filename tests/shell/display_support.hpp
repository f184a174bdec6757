// Test support: an X display for tests that need one, and main-loop waits.
#pragma once

#include <chrono>
#include <functional>

namespace tolvik::shell::testing {

// Uses $DISPLAY when set; otherwise starts a private Xvfb for this process
// (stopped at exit), so display tests run on machines without a display.
// Returns false when no display could be had.
bool ensure_display();

// Starts openbox on the display for this process (stopped at exit); a
// display that already has a window manager keeps it.
void ensure_window_manager();

// Turns the default main loop until `done` is true or the time is up (a
// limit for a loaded machine, not a speed target).
bool spin_until(const std::function<bool()>& done,
                std::chrono::milliseconds timeout = std::chrono::seconds(60));

}  // namespace tolvik::shell::testing
