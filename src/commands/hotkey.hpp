// The commands about the global gesture's permission.
#pragma once

#include <optional>
#include <string>

#include "commands/registry.hpp"
#include "platform/hotkey/status.hpp"

namespace tolvik::commands {

platform::hotkey::HotkeyStatus hotkey_status(Managed& managed);
std::optional<std::string> hotkey_permission_target(Managed& managed);
CommandResult<void> request_hotkey_permission(Managed& managed);

}  // namespace tolvik::commands
