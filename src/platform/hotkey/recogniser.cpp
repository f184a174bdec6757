/*
 * Recognises gestures from key events by advancing a GestureState one event at a time. Any
 * key-down marks the current Control sequence as interrupted and may complete Command+2. A Control
 * press completes a double tap when it comes within kDoubleTapWindow of the previous press with no
 * key-down between them. Recogniser wraps the same step in a lock that drops events while
 * poisoned, for the watcher thread.
 */
#include "platform/hotkey/recogniser.hpp"

#include <utility>

namespace tolvik::platform::hotkey {

namespace {

Gesture key_down(GestureState& state, const KeyEvent& event) {
  state.another_key_pressed = true;
  // Command must be held with neither Option nor Control, and a repeating held "2" does not fire
  // again; Shift is not checked.
  const bool voice =
      event.is_two && !event.auto_repeat && event.mods.command && !event.mods.option && !event.mods.control;
  return voice ? Gesture::Voice : Gesture::None;
}

Gesture flags_changed(GestureState& state, const KeyEvent& event) {
  const bool ctrl = event.mods.control;
  // Only a change of Control passes this check. A release then only records control_down = false
  // and returns None.
  if (ctrl == state.control_down) return Gesture::None;  // another modifier changed
  state.control_down = ctrl;
  if (!ctrl) return Gesture::None;
  const auto last = std::exchange(state.last_control_press, std::nullopt);
  // Both the earlier press and the interruption mark are cleared whatever follows, so each press
  // is judged against at most one before it.
  const bool interrupted = std::exchange(state.another_key_pressed, false);
  bool capture = false;
  if (last && !interrupted) {
    auto gap = event.at - *last;
    // A negative gap is clamped to zero and so counts as a double tap. Example: presses at 1000 ms
    // and 1300 ms give 300 ≤ 400, so Capture. Presses at 1000 ms and 1450 ms give None, and 1450
    // becomes the first press.
    if (gap < Duration::zero()) gap = Duration::zero();
    capture = gap <= kDoubleTapWindow;
  }
  // A completed pair leaves no first press, so a third press starts afresh.
  if (!capture) state.last_control_press = event.at;
  return capture ? Gesture::Capture : Gesture::None;
}

}  // namespace

Gesture recognise(GestureState& state, const KeyEvent& event) {
  if (event.synthesised) return Gesture::None;
  switch (event.kind) {
    case KeyEvent::Kind::KeyDown: return key_down(state, event);
    case KeyEvent::Kind::FlagsChanged: return flags_changed(state, event);
    case KeyEvent::Kind::Other: return Gesture::None;
  }
  return Gesture::None;
}

Gesture Recogniser::handle(const KeyEvent& event) {
  auto guard = state_.lock();
  // While poisoned, the event is dropped and the state is not advanced.
  if (guard.poisoned()) return Gesture::None;
  return recognise(*guard, event);
}

GestureState Recogniser::snapshot() { return *state_.lock(); }

}  // namespace tolvik::platform::hotkey
