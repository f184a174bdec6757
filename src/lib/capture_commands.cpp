/*
 * Every capture and window command here ignores its arguments and answers the internal AppError
 * built by not_available_yet with its own command name, so a caller always gets an error result
 * and never a value.
 */
#include "lib/capture_commands.hpp"

#include "lib/pending.hpp"

namespace tolvik::commands {

CommandResult<void> show_capture_window(Managed&) { return not_available_yet("show_capture_window"); }
CommandResult<void> hide_capture_window(Managed&) { return not_available_yet("hide_capture_window"); }
CommandResult<void> focus_main_window(Managed&) { return not_available_yet("focus_main_window"); }
CommandResult<void> resize_capture_window(Managed&, double, double) {
  return not_available_yet("resize_capture_window");
}
CommandResult<void> grab_selection(Managed&) { return not_available_yet("grab_selection"); }
// Even with an optional result type, no empty answer is returned; the error is the only path.
CommandResult<std::optional<AttachmentFile>> capture_region(Managed&, std::int64_t) {
  return not_available_yet("capture_region");
}
CommandResult<void> open_capture_attachment(Managed&, std::string) {
  return not_available_yet("open_capture_attachment");
}
CommandResult<std::vector<AttachmentFile>> pick_capture_attachments(Managed&) {
  return not_available_yet("pick_capture_attachments");
}

}  // namespace tolvik::commands
