// Files offered to the capture page: picked in the dialog, dropped on the
// panel, and opened again from it.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "attachment/opener.hpp"
#include "attachment/sources.hpp"
#include "model/events.hpp"
#include "shared/error/app_error.hpp"
#include "platform/screenshot/attachment_file.hpp"

namespace tolvik::platform::screenshot {

// A picked or dropped image carries its bytes inline only up to this size.
inline constexpr std::uint64_t kPreviewLimit = 8ull * 1024 * 1024;

// The file's description, or none when it is not a regular file (links
// followed). Images up to 8 MiB get a data URL of their own bytes.
std::optional<AttachmentFile> attachment_file(const std::filesystem::path& path);

// The descriptions of those paths that are regular files, in order.
std::vector<AttachmentFile> attachment_files(std::span<const std::filesystem::path> paths);

// Remembers every chosen path as a permitted source, then describes them.
std::vector<AttachmentFile> picked_files(std::span<const std::filesystem::path> paths,
                                         attachment::AllowedSources& sources);

// A drop on the panel: the capture-files event with the files, when any is one.
void offer_dropped_files(std::span<const std::filesystem::path> paths, model::events::EventSink& events);

// Opens a file the page names, only when the person handed it over or the
// program made it under its attachments directory.
std::expected<void, shared::error::AppError> open_capture_attachment(const std::string& path,
                                                                     const attachment::AllowedSources& sources,
                                                                     const std::filesystem::path& data_dir,
                                                                     attachment::Opener& opener);

}  // namespace tolvik::platform::screenshot
