/*
 * Runs the dialog, turns a failed hand-over into an internal error, and gives the chosen paths to
 * picked_files; a cancel's empty list yields an empty result.
 */
#include "platform/screenshot/file_dialog.hpp"

#include "platform/screenshot/capture_files.hpp"

namespace tolvik::platform::screenshot {

std::expected<std::vector<AttachmentFile>, shared::error::AppError> pick_capture_attachments(
    FileDialog& dialog, attachment::AllowedSources& sources) {
  auto chosen = dialog.choose_files(kDialogTitle);
  if (!chosen) return std::unexpected(shared::error::AppError::internal(chosen.error()));
  return picked_files(*chosen, sources);
}

}  // namespace tolvik::platform::screenshot
