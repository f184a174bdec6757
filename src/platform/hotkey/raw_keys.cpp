/*
 * Turns raw presses and releases into KeyEvents while keeping its own record of the six tracked
 * modifier keys, because raw events carry no modifier state. Each event copies the timing and
 * flags over, updates the record when a tracked modifier moves, and reports the combined state
 * after that update. The record persists between calls, so events must be translated in the order
 * they happened.
 */
#include "platform/hotkey/raw_keys.hpp"

namespace tolvik::platform::hotkey {

Modifiers ModifierTracker::current() const {
  // Left or right both count: releasing one Control while the other is still held keeps control
  // true.
  return {control_l_ || control_r_, alt_l_ || alt_r_, super_l_ || super_r_};
}

KeyEvent ModifierTracker::translate(const RawKeyEvent& raw) {
  KeyEvent event;
  event.at = raw.at;
  event.server_time = raw.server_time;
  event.synthesised = raw.synthesised;
  event.auto_repeat = raw.auto_repeat;
  // Points at the record's flag for a tracked modifier and stays null for every other key.
  bool* held = nullptr;
  switch (raw.key) {
    case RawKey::ControlL: held = &control_l_; break;
    case RawKey::ControlR: held = &control_r_; break;
    case RawKey::SuperL: held = &super_l_; break;
    case RawKey::SuperR: held = &super_r_; break;
    case RawKey::AltL: held = &alt_l_; break;
    case RawKey::AltR: held = &alt_r_; break;
    case RawKey::Modifier:
    case RawKey::Two:
    case RawKey::Other: break;
  }
  if (held) {
    // Synthesised modifier keys still move the tracked state, so that the
    // real keys after them are read against what is really held.
    *held = raw.press;
    event.kind = KeyEvent::Kind::FlagsChanged;
  } else if (raw.key == RawKey::Modifier) {
    // Other modifiers also become flag changes, but they leave the record alone, so the recogniser
    // sees no change of Control.
    event.kind = KeyEvent::Kind::FlagsChanged;
  } else {
    // A release of an ordinary key becomes Other, which the recogniser ignores. Auto-repeated
    // presses stay KeyDown, marked by auto_repeat.
    event.kind = raw.press ? KeyEvent::Kind::KeyDown : KeyEvent::Kind::Other;
    event.is_two = raw.key == RawKey::Two;
  }
  event.mods = current();
  return event;
}

}  // namespace tolvik::platform::hotkey
