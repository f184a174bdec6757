// The body of request_hotkey_permission: asks for the keyboard permission on
// the main thread, checks it again, prints both answers, and opens the
// system's settings for it when it is still missing. HotkeyState is left to
// the watcher, which notices a grant within 2 seconds.
#pragma once

#include <expected>
#include <functional>
#include <string>

#include "shared/error/app_error.hpp"
#include "platform/capture_panel/hand_over.hpp"
#include "platform/hotkey/keyboard_tap.hpp"

namespace tolvik::platform::hotkey {

// Starts the settings program without waiting; the error is the system's text.
using OpenSettings = std::function<std::expected<void, std::string>()>;

std::expected<void, shared::error::AppError> request_permission(KeyboardTap& tap,
                                                                const capture_panel::HandOver& hand_over,
                                                                const OpenSettings& open_settings);

}  // namespace tolvik::platform::hotkey
