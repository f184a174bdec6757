// A keyboard event as the gesture recogniser sees it, whatever delivered it.
#pragma once

#include <chrono>
#include <cstdint>

namespace tolvik::platform::hotkey {

using Duration = std::chrono::steady_clock::duration;

struct Modifiers {
  bool control = false;
  bool option = false;   // Alt
  bool command = false;  // Super
  bool operator==(const Modifiers&) const = default;
};

struct KeyEvent {
  enum class Kind {
    KeyDown,       // an ordinary key went down (or repeats)
    FlagsChanged,  // a modifier key went down or up; `mods` is the state after it
    Other,
  };
  Kind kind = Kind::Other;
  Modifiers mods;
  bool is_two = false;       // the "2" key
  bool auto_repeat = false;  // a held key repeating
  bool synthesised = false;  // posted by this program itself (the copy of a grab)
  Duration at{};             // when it happened, on a clock of the watcher's own
  // The window system's own time of the event, which a request for the
  // focus made on its behalf carries; 0 when the event has none.
  std::uint32_t server_time = 0;
};

}  // namespace tolvik::platform::hotkey
