/*
 * Forwards each capture-panel command to the platform layer held in the managed state, unchanged.
 * Every command first answers no_desktop() when no platform is set.
 */
#include "commands/capture.hpp"

#include "commands/platform.hpp"

namespace tolvik::commands {

CommandResult<void> show_capture_window(Managed& managed) {
  // no_desktop() converts to each command's result type, so the same guard serves both void and
  // valued results.
  if (!managed.platform) return no_desktop();
  return managed.platform->show_capture_window();
}

CommandResult<void> hide_capture_window(Managed& managed) {
  if (!managed.platform) return no_desktop();
  return managed.platform->hide_capture_window();
}

CommandResult<void> focus_main_window(Managed& managed) {
  if (!managed.platform) return no_desktop();
  return managed.platform->focus_main_window();
}

CommandResult<void> resize_capture_window(Managed& managed, double width, double height) {
  if (!managed.platform) return no_desktop();
  return managed.platform->resize_capture_window(width, height);
}

CommandResult<void> grab_selection(Managed& managed) {
  if (!managed.platform) return no_desktop();
  return managed.platform->grab_selection();
}

CommandResult<std::optional<AttachmentFile>> capture_region(Managed& managed, std::int64_t now_millis) {
  if (!managed.platform) return no_desktop();
  // The optional result is handed back exactly as the platform gives it.
  return managed.platform->capture_region(now_millis);
}

CommandResult<void> open_capture_attachment(Managed& managed, std::string path) {
  if (!managed.platform) return no_desktop();
  return managed.platform->open_capture_attachment(path);
}

CommandResult<std::vector<AttachmentFile>> pick_capture_attachments(Managed& managed) {
  if (!managed.platform) return no_desktop();
  return managed.platform->pick_capture_attachments();
}

}  // namespace tolvik::commands
