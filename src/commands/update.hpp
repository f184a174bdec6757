// The update commands of the main window. A download's progress goes to it
// as update-download events (model/events.hpp).
#pragma once

#include <optional>
#include <string>

#include "commands/registry.hpp"
#include "update/updater.hpp"
#include "update/wire.hpp"

namespace tolvik::commands {

CommandResult<std::optional<update::UpdateInfo>> check_update(Managed& managed);
CommandResult<void> download_and_install_update(Managed& managed, std::string version);

}  // namespace tolvik::commands
