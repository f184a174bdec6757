// The attachment commands: copying a file the person handed over in beside
// a record, removing it, and opening the stored copy with the system.
#pragma once

#include <string>

#include "attachment/opener.hpp"
#include "commands/managed.hpp"
#include "commands/registry.hpp"

namespace tolvik::commands {

// Copies the file at `source_path` into the attachments directory, then adds
// its row to record `item_id`; answers the row's "att_" id. A copy whose row
// insert fails stays on disk.
CommandResult<std::string> add_attachment(Managed& managed, std::string item_id, std::string source_path,
                                          std::string now);

// Removes the row and, under the same lock, its file; a file that cannot be
// deleted stays listed for the next start and is no error.
CommandResult<void> remove_attachment(Managed& managed, std::string id);

// Hands the stored copy of attachment `id` to the desktop's default
// application for its type. The page names the row, never a path.
CommandResult<void> open_attachment(Managed& managed, std::string id);
// The same through a given opener.
CommandResult<void> open_attachment_with(Managed& managed, attachment::Opener& opener, const std::string& id);

}  // namespace tolvik::commands
