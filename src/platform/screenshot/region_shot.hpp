// Taking a region screenshot into the attachments directory and describing
// it for the capture page.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "shared/error/app_error.hpp"
#include "platform/screenshot/attachment_file.hpp"
#include "platform/screenshot/tool.hpp"

namespace tolvik::platform::screenshot {

enum class ShotOutcome { Taken, Cancelled };

// "data:<mime>;base64,<standard Base64 with padding>".
std::string data_url(std::string_view mime, std::span<const std::uint8_t> bytes);

// Runs the tool into a partial file beside `file`; a taken shot then replaces
// `file`, a cancelled one leaves it alone, so an older file of that name is
// never mistaken for the new shot. Errors: the tool's failure ("internal") or
// the file error of keeping the shot ("io").
std::expected<ShotOutcome, shared::error::AppError> run_region_shot(ScreenshotTool& tool,
                                                                    const std::filesystem::path& file);

// The whole of capture_region: *data*/attachments/region-<ms>.png, its
// description with a preview whatever its size, or none when cancelled.
std::expected<std::optional<AttachmentFile>, shared::error::AppError> capture_region(
    ScreenshotTool& tool, const std::filesystem::path& data_dir, double now_millis);

}  // namespace tolvik::platform::screenshot
