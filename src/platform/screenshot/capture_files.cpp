/*
 * Turns paths into AttachmentFile descriptions and delivers them three ways: as the result of a
 * dialog pick after recording the paths as allowed sources, as a CaptureFiles event for a drop,
 * and as a guarded open of a path the page sends back. attachment_file is the single describer,
 * and attachment_files keeps the order of the paths that pass. open_capture_attachment consults
 * AllowedSources before touching the file system.
 */
#include "platform/screenshot/capture_files.hpp"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "attachment/meta.hpp"
#include "attachment/paths.hpp"
#include "platform/screenshot/region_shot.hpp"

namespace tolvik::platform::screenshot {

using shared::error::AppError;

namespace {
// Gives an empty string unless the mime starts with "image/" and the size is at most
// kPreviewLimit. For example, an image of exactly 8 MiB gets a preview and one a byte larger does
// not. A file that cannot be opened or read yields no preview rather than an error, so the
// description still goes out.
std::string preview_of(const std::filesystem::path& path, const std::string& mime, std::uint64_t size) {
  if (!mime.starts_with("image/") || size > kPreviewLimit) return {};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return {};
  return data_url(mime, bytes);
}
}  // namespace

std::optional<AttachmentFile> attachment_file(const std::filesystem::path& path) {
  struct stat info {};
  // stat follows symbolic links, so a link to a regular file passes, while a directory, a device
  // or a broken link is dropped.
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  const auto last = path.filename();
  // A path ending in a separator, or in "." or "..", has no file name to show.
  if (last.empty() || last == "." || last == "..") return std::nullopt;
  AttachmentFile file;
  file.path = attachment::display_text(path);
  file.name = attachment::display_text(last);
  file.size = static_cast<std::uint64_t>(info.st_size);
  // The type comes from the name's extension, not from the contents.
  file.mime = std::string(attachment::meta::guess_mime(file.name));
  file.preview_url = preview_of(path, file.mime, file.size);
  return file;
}

std::vector<AttachmentFile> attachment_files(std::span<const std::filesystem::path> paths) {
  std::vector<AttachmentFile> files;
  for (const auto& path : paths) {
    if (auto file = attachment_file(path)) files.push_back(std::move(*file));
  }
  return files;
}

std::vector<AttachmentFile> picked_files(std::span<const std::filesystem::path> paths,
                                         attachment::AllowedSources& sources) {
  // Choosing a file in the dialog is the permission to use it, as a drop is.
  sources.allow(paths);
  return attachment_files(paths);
}

void offer_dropped_files(std::span<const std::filesystem::path> paths, model::events::EventSink& events) {
  const auto files = attachment_files(paths);
  // When no path was a regular file, nothing is emitted, so the page never receives an empty list.
  if (files.empty()) return;
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& file : files) list.push_back(file);
  events.emit_all(model::events::Event::CaptureFiles, list.dump());
}

std::expected<void, AppError> open_capture_attachment(const std::string& path,
                                                      const attachment::AllowedSources& sources,
                                                      const std::filesystem::path& data_dir,
                                                      attachment::Opener& opener) {
  // The permission check comes before stat, so a path that is not permitted gets the same answer
  // whether or not it exists.
  if (!sources.permits(path, data_dir)) {
    return std::unexpected(AppError::invalid_input("这个文件不是这次添加的附件，不能打开"));
  }
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::unexpected(AppError::not_found("这个附件的文件不在了：" + path));
  if (auto opened = opener.open(path); !opened) {
    return std::unexpected(AppError::io("打不开这个附件：" + opened.error()));
  }
  return {};
}

}  // namespace tolvik::platform::screenshot
