// A keyboard watcher without a keyboard, for tests and for runs without a
// display: it answers the permission from a script and delivers given events.
#pragma once

#include <deque>
#include <vector>

#include "platform/hotkey/keyboard_tap.hpp"

namespace tolvik::platform::hotkey {

class FakeKeyboardTap final : public KeyboardTap {
 public:
  bool has_display = true;
  std::deque<bool> grants{true};  // answers of access_granted; the last one repeats
  bool request_answer = false;
  int checks = 0;
  bool tap_made = true;
  std::vector<KeyEvent> events;

  bool supported() const override { return has_display; }
  bool access_granted() override {
    ++checks;
    const bool granted = grants.front();
    if (grants.size() > 1) grants.pop_front();
    return granted;
  }
  bool request_access() override { return request_answer; }
  bool run(const Deliver& deliver) override {
    if (!tap_made) return false;
    for (const auto& e : events) deliver(e);
    return true;
  }
};

}  // namespace tolvik::platform::hotkey
