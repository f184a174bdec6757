/*
 * Answers the hotkey commands: the status read under its lock, the platform's permission target,
 * and a permission request that answers the not_available_yet error.
 */
#include "lib/hotkey_commands.hpp"

#include "lib/pending.hpp"
#include "shared/platform/hotkey/permission_target.hpp"

namespace tolvik::commands {

using shared::platform::hotkey::HotkeyStatus;

HotkeyStatus hotkey_status(Managed& managed) {
  auto guard = managed.hotkey->status.lock();
  // A poisoned lock reports Unsupported instead of failing the command.
  if (guard.poisoned()) return HotkeyStatus::Unsupported;
  return *guard;
}

std::optional<std::string> hotkey_permission_target(Managed&) {
  return shared::platform::hotkey::permission_target();
}

CommandResult<void> request_hotkey_permission(Managed&) { return not_available_yet("request_hotkey_permission"); }

}  // namespace tolvik::commands
