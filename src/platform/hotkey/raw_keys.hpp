// Turns raw key presses and releases (what X11 reports, without modifier
// state) into the key events the recogniser reads: presses and releases of
// Control, Super and Alt become flag changes, other presses key-downs.
#pragma once

#include "platform/hotkey/key_event.hpp"

namespace tolvik::platform::hotkey {

// `Modifier` is any other modifier key (Shift, Caps Lock, ...): it changes
// flags the recogniser does not read, so it is no key-down.
enum class RawKey { ControlL, ControlR, SuperL, SuperR, AltL, AltR, Modifier, Two, Other };

struct RawKeyEvent {
  RawKey key = RawKey::Other;
  bool press = true;
  bool auto_repeat = false;
  bool synthesised = false;
  Duration at{};
  std::uint32_t server_time = 0;
};

class ModifierTracker {
 public:
  KeyEvent translate(const RawKeyEvent& raw);

 private:
  Modifiers current() const;
  bool control_l_ = false, control_r_ = false;
  bool super_l_ = false, super_r_ = false;
  bool alt_l_ = false, alt_r_ = false;
};

}  // namespace tolvik::platform::hotkey
