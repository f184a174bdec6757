#include "platform/hotkey/watcher.hpp"

#include <thread>

#include "shared/console.hpp"

namespace tolvik::platform::hotkey {

HotkeyStatus first_status(KeyboardTap& tap) {
  if (!tap.supported()) return HotkeyStatus::Unsupported;
  return tap.access_granted() ? HotkeyStatus::Listening : HotkeyStatus::NeedsPermission;
}

void run_watcher(KeyboardTap& tap, Recogniser& recogniser, const WatcherHooks& hooks) {
  if (!tap.supported()) return;
  if (!tap.access_granted()) {
    // Asked again at once, then every 2 seconds; the start-up registered
    // NeedsPermission, so only the change is reported.
    while (!tap.access_granted()) hooks.sleep(kPermissionRecheck);
    hooks.report(HotkeyStatus::Listening);
  }
  const bool ran = tap.run([&](const KeyEvent& event) {
    const Gesture gesture = recogniser.handle(event);
    if (gesture != Gesture::None) hooks.on_gesture(gesture, event.server_time);
  });
  if (!ran) {
    shared::console::error("could not watch the keyboard; the global gesture is off");
    hooks.report(HotkeyStatus::NeedsPermission);
  }
}

HotkeyStatus spawn(KeyboardTap& tap, Recogniser& recogniser, WatcherHooks hooks) {
  const HotkeyStatus first = first_status(tap);
  // std::thread throws when no thread can be made; nothing catches it, so
  // the process ends, as it must without a watcher it promised.
  std::thread([&tap, &recogniser, hooks = std::move(hooks)] { run_watcher(tap, recogniser, hooks); }).detach();
  return first;
}

}  // namespace tolvik::platform::hotkey
