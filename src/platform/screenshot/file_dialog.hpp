// The native open-file dialog of the capture panel's ＋ button.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "attachment/sources.hpp"
#include "shared/error/app_error.hpp"
#include "platform/screenshot/attachment_file.hpp"

namespace tolvik::platform::screenshot {

inline constexpr std::string_view kDialogTitle = "添加附件";

class FileDialog {
 public:
  virtual ~FileDialog() = default;
  // Several files, no type filter, the default folder; runs on the main
  // thread and is awaited without a time-out. Cancelled: an empty list.
  // The error is the hand-over's text.
  virtual std::expected<std::vector<std::filesystem::path>, std::string> choose_files(std::string_view title) = 0;
};

class FakeFileDialog final : public FileDialog {
 public:
  std::vector<std::filesystem::path> chosen;
  std::optional<std::string> failure;
  std::vector<std::string> titles;
  std::expected<std::vector<std::filesystem::path>, std::string> choose_files(std::string_view title) override {
    titles.emplace_back(title);
    if (failure) return std::unexpected(*failure);
    return chosen;
  }
};

// The whole of pick_capture_attachments: the chosen files become permitted
// sources and are described in the dialog's order.
std::expected<std::vector<AttachmentFile>, shared::error::AppError> pick_capture_attachments(
    FileDialog& dialog, attachment::AllowedSources& sources);

}  // namespace tolvik::platform::screenshot
