// The capture panel's window, selection and file commands.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/registry.hpp"
#include "platform/screenshot/attachment_file.hpp"

namespace tolvik::commands {

using platform::screenshot::AttachmentFile;

// Each declaration below answers no_desktop's error when the managed state has no platform.
CommandResult<void> show_capture_window(Managed& managed);
CommandResult<void> hide_capture_window(Managed& managed);
CommandResult<void> focus_main_window(Managed& managed);
// Width and height pass through unchanged to the platform's resize.
CommandResult<void> resize_capture_window(Managed& managed, double width, double height);
CommandResult<void> grab_selection(Managed& managed);
// now_millis is passed through to the platform; an empty optional is a successful answer, not an
// error.
CommandResult<std::optional<AttachmentFile>> capture_region(Managed& managed, std::int64_t now_millis);
// path is a plain string from the page, not an attachment id.
CommandResult<void> open_capture_attachment(Managed& managed, std::string path);
CommandResult<std::vector<AttachmentFile>> pick_capture_attachments(Managed& managed);

}  // namespace tolvik::commands
