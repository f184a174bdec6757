// Test support: a private Xvfb for this test program, and waits with a
// time-out.
#pragma once

#include <chrono>
#include <functional>

namespace tolvik::testing {

// Starts an Xvfb of this process's own (stopped at exit) and points DISPLAY
// at it; later calls reuse it. False when none could be started.
bool own_display();

// Polls `done` every 20 ms until it holds or the time is up.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(15));

// Whether another client holds the pointer grab, as the region tool does
// while the person drags.
bool pointer_grabbed_elsewhere();

}  // namespace tolvik::testing
