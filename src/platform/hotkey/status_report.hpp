// Keeping HotkeyState current and telling the pages.
#pragma once

#include "model/events.hpp"
#include "platform/hotkey/status.hpp"

namespace tolvik::platform::hotkey {

// Stores the status unless the state is missing or its lock is poisoned, and
// emits the hotkey-status event with the status word in every case.
void report_status(HotkeyState* state, model::events::EventSink& events, HotkeyStatus status);

// What hotkey_status answers: the stored status, or Unsupported when the
// lock is poisoned.
HotkeyStatus current_status(HotkeyState& state);

}  // namespace tolvik::platform::hotkey
