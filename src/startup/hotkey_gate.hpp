// Where the keyboard watcher's reports go. A report may arrive before start-up
// has registered HotkeyState with the watcher's first status; it is held and
// applied at registration, so it is neither lost nor overwritten. The gate
// owns the state, so a watcher that holds the gate never outlives it.
#pragma once

#include <memory>
#include <mutex>
#include <optional>

#include "platform/hotkey/status.hpp"

namespace tolvik::startup {

class HotkeyGate {
 public:
  // Any thread. The watcher's report hook calls this beside emitting the
  // status event.
  void report(platform::hotkey::HotkeyStatus status);

  // Makes the managed state with the first status, overridden by a report
  // that came in meanwhile; later reports go straight to it.
  platform::hotkey::HotkeyState& register_state(platform::hotkey::HotkeyStatus first);

 private:
  std::mutex mutex_;
  std::unique_ptr<platform::hotkey::HotkeyState> state_;
  std::optional<platform::hotkey::HotkeyStatus> early_;
};

}  // namespace tolvik::startup
