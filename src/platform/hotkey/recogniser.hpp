// Double-tapping Control and pressing Command+2, recognised from the stream
// of key events. The pure step is separate from the locked form the keyboard
// watcher calls, so it can be driven event by event.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include "platform/hotkey/key_event.hpp"
#include "shared/poison_mutex.hpp"

namespace tolvik::platform::hotkey {

// Two Control presses at most this far apart are a double tap.
inline constexpr Duration kDoubleTapWindow = std::chrono::milliseconds(400);

enum class Gesture { None, Capture, Voice };

struct GestureState {
  std::optional<Duration> last_control_press;
  bool another_key_pressed = false;
  bool control_down = false;
  bool operator==(const GestureState&) const = default;
};

// Advances the state by one event and says which gesture it completes.
// Events this program synthesised itself change nothing.
Gesture recognise(GestureState& state, const KeyEvent& event);

// The state behind a lock, for the watcher thread. An event arriving while
// the lock is poisoned is ignored.
class Recogniser {
 public:
  Gesture handle(const KeyEvent& event);
  GestureState snapshot();

 private:
  shared::PoisonMutex<GestureState> state_;
};

}  // namespace tolvik::platform::hotkey
