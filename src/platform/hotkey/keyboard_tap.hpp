// The system's listen-only view of the keyboard, and its permission.
#pragma once

#include <functional>

#include "platform/hotkey/key_event.hpp"

namespace tolvik::platform::hotkey {

class KeyboardTap {
 public:
  using Deliver = std::function<void(const KeyEvent&)>;
  virtual ~KeyboardTap() = default;

  // Whether this platform has a keyboard watcher at all (on X11: a display).
  virtual bool supported() const = 0;
  // Whether listening to the keyboard is permitted now.
  virtual bool access_granted() = 0;
  // Asks the person for the permission; answers whether it was granted.
  virtual bool request_access() = 0;
  // Installs the tap and delivers every key event on the calling thread for
  // the rest of the run. Returns false at once when the tap cannot be made.
  virtual bool run(const Deliver& deliver) = 0;
};

}  // namespace tolvik::platform::hotkey
