// The keyboard watcher: waits for the permission, then runs the tap and
// feeds the recogniser for the life of the program.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "platform/hotkey/keyboard_tap.hpp"
#include "platform/hotkey/recogniser.hpp"
#include "platform/hotkey/status.hpp"

namespace tolvik::platform::hotkey {

inline constexpr std::chrono::seconds kPermissionRecheck{2};

struct WatcherHooks {
  std::function<void(HotkeyStatus)> report;
  // Starts the gesture's task, given the window system's time of the key
  // that completed it; never waits for it.
  std::function<void(Gesture, std::uint32_t event_time)> on_gesture;
  std::function<void(std::chrono::milliseconds)> sleep;
};

// The status the start-up registers: Unsupported without a watcher, else
// whether the permission is granted now.
HotkeyStatus first_status(KeyboardTap& tap);

// The watcher thread's body. Returns only when there is no watcher or the
// tap could not be made.
void run_watcher(KeyboardTap& tap, Recogniser& recogniser, const WatcherHooks& hooks);

// Starts run_watcher on a thread of its own and gives the first status. The
// tap, the recogniser and the hooks must live for the rest of the run.
HotkeyStatus spawn(KeyboardTap& tap, Recogniser& recogniser, WatcherHooks hooks);

}  // namespace tolvik::platform::hotkey
