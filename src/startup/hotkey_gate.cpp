#include "startup/hotkey_gate.hpp"

namespace tolvik::startup {

using platform::hotkey::HotkeyState;
using platform::hotkey::HotkeyStatus;

void HotkeyGate::report(HotkeyStatus status) {
  std::lock_guard lock(mutex_);
  if (state_ == nullptr) {
    early_ = status;
    return;
  }
  // Like every holder of the state, leave a poisoned value alone.
  auto guard = state_->status.lock();
  if (!guard.poisoned()) *guard = status;
}

HotkeyState& HotkeyGate::register_state(HotkeyStatus first) {
  std::lock_guard lock(mutex_);
  if (!state_) state_ = std::make_unique<HotkeyState>(early_.value_or(first));
  early_.reset();
  return *state_;
}

}  // namespace tolvik::startup
