/*
 * Stores each new hotkey status in the shared state and announces it to the pages; current_status
 * reads it back, with a fallback when the lock is poisoned.
 */
#include "platform/hotkey/status_report.hpp"

#include <string>

namespace tolvik::platform::hotkey {

void report_status(HotkeyState* state, model::events::EventSink& events, HotkeyStatus status) {
  if (state) {
    auto guard = state->status.lock();
    if (!guard.poisoned()) *guard = status;
  }
  // The payload is built by hand as a JSON string literal, e.g. "\"Listening\"". The event is
  // emitted even when the store was skipped.
  events.emit_all(model::events::Event::HotkeyStatus, "\"" + std::string(status_name(status)) + "\"");
}

HotkeyStatus current_status(HotkeyState& state) {
  auto guard = state.status.lock();
  // A poisoned lock reads as Unsupported rather than as the last stored value.
  if (guard.poisoned()) return HotkeyStatus::Unsupported;
  return *guard;
}

}  // namespace tolvik::platform::hotkey
