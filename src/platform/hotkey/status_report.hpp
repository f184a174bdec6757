// Keeping HotkeyState current and telling the pages.
#pragma once

#include "shared/event_sink.hpp"
#include "platform/hotkey/status.hpp"

namespace tolvik::shared::platform::hotkey {

inline constexpr const char* kHotkeyStatusEvent = "tolvik://hotkey-status";

// Stores the status unless the state is missing or its lock is poisoned, and
// emits "tolvik://hotkey-status" with the status word in every case.
void report_status(HotkeyState* state, shared::EventSink& events, HotkeyStatus status);

// What hotkey_status answers: the stored status, or Unsupported when the
// lock is poisoned.
HotkeyStatus current_status(HotkeyState& state);

}  // namespace tolvik::shared::platform::hotkey
