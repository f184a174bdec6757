// What the capture and gesture commands ask of the desktop: the panel, the
// main window, the selection, the region shot, the file dialog and the
// keyboard permission. The application sets one in Managed::platform; the
// command driver has no desktop and leaves it null.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "shared/error/app_error.hpp"
#include "platform/screenshot/attachment_file.hpp"

namespace tolvik::commands {

class Platform {
 public:
  template <class T>
  using Result = std::expected<T, shared::error::AppError>;
  using AttachmentFile = platform::screenshot::AttachmentFile;

  virtual ~Platform() = default;
  virtual Result<void> show_capture_window() = 0;
  virtual Result<void> hide_capture_window() = 0;
  virtual Result<void> resize_capture_window(double width, double height) = 0;
  virtual Result<void> focus_main_window() = 0;
  virtual Result<void> grab_selection() = 0;
  virtual Result<std::optional<AttachmentFile>> capture_region(std::int64_t now_millis) = 0;
  virtual Result<std::vector<AttachmentFile>> pick_capture_attachments() = 0;
  virtual Result<void> open_capture_attachment(const std::string& path) = 0;
  virtual Result<void> request_hotkey_permission() = 0;
};

// The answer of a desktop command in a process that has no desktop.
inline std::unexpected<shared::error::AppError> no_desktop() {
  return std::unexpected(shared::error::AppError::internal("no desktop in this process"));
}

}  // namespace tolvik::commands
