/*
 * Asks for the keyboard permission through the tap on the main thread, checks it again on the
 * calling thread, logs both answers, and opens the system settings only while it is still missing.
 */
#include "platform/hotkey/permission_request.hpp"

#include "shared/console.hpp"

namespace tolvik::platform::hotkey {

using shared::error::AppError;

std::expected<void, AppError> request_permission(KeyboardTap& tap, const capture_panel::HandOver& hand_over,
                                                 const OpenSettings& open_settings) {
  bool prompted = false;
  if (auto handed = hand_over([&] { prompted = tap.request_access(); }); !handed) {
    // When the hand-over fails, the function returns before the permission is checked again or
    // logged.
    return std::unexpected(AppError::internal(handed.error()));
  }
  const bool granted = tap.access_granted();
  shared::console::info(std::string("input monitoring: prompted=") + (prompted ? "true" : "false") +
                " granted=" + (granted ? "true" : "false"));
  if (granted) return {};
  // A failure to open the settings becomes an io error. Either way, success here does not mean the
  // permission was granted.
  if (auto opened = open_settings(); !opened) return std::unexpected(AppError::io(opened.error()));
  return {};
}

}  // namespace tolvik::platform::hotkey
