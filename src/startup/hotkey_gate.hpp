// Where the keyboard watcher's reports go. A report may arrive before start-up
// has registered HotkeyState with the watcher's first status; it is held and
// applied at registration, so it is neither lost nor overwritten. The gate
// owns the state, so a watcher that holds the gate never outlives it.
#pragma once

#include <memory>
#include <mutex>
#include <optional>

#include "platform/hotkey/status.hpp"

namespace tolvik::lib {

class HotkeyGate {
 public:
  // Any thread. The watcher's report hook calls this beside emitting the
  // status event.
  void report(shared::platform::hotkey::HotkeyStatus status);

  // Makes the managed state with the first status, overridden by a report
  // that came in meanwhile; later reports go straight to it.
  shared::platform::hotkey::HotkeyState& register_state(shared::platform::hotkey::HotkeyStatus first);

 private:
  std::mutex mutex_;
  std::unique_ptr<shared::platform::hotkey::HotkeyState> state_;
  std::optional<shared::platform::hotkey::HotkeyStatus> early_;
};

}  // namespace tolvik::lib
