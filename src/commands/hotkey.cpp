/*
 * Commands about the global hotkey's permission. Status and permission target come straight from
 * the platform hotkey module, while a permission request goes through the desktop platform.
 */
#include "commands/hotkey.hpp"

#include "commands/platform.hpp"
#include "platform/hotkey/permission_target.hpp"
#include "platform/hotkey/status_report.hpp"

namespace tolvik::commands {

using platform::hotkey::HotkeyStatus;

HotkeyStatus hotkey_status(Managed& managed) { return platform::hotkey::current_status(*managed.hotkey); }

std::optional<std::string> hotkey_permission_target(Managed&) {
  return platform::hotkey::permission_target();
}

CommandResult<void> request_hotkey_permission(Managed& managed) {
  // With no desktop platform attached, the request is answered with no_desktop instead of being
  // attempted.
  if (!managed.platform) return no_desktop();
  return managed.platform->request_hotkey_permission();
}

}  // namespace tolvik::commands
