/*
 * Maps a file name's extension to a MIME type through two fixed tables searched in order:
 * stored_mime uses the narrower table and falls back to octet-stream, while guess_mime uses the
 * wider one and falls back to the empty view. Both lowercase the extension with ascii_lower before
 * comparing, and every table key is already lowercase. The returned views point at string
 * literals, so they stay valid after the call.
 */
#include "attachment/meta.hpp"

#include <array>
#include <utility>

namespace tolvik::attachment::meta {

namespace {
using Entry = std::pair<std::string_view, std::string_view>;

constexpr std::string_view kOctetStream = "application/octet-stream";
constexpr std::string_view kDocx = "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
constexpr std::string_view kXlsx = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
constexpr std::string_view kPptx = "application/vnd.openxmlformats-officedocument.presentationml.presentation";

// Extensions missing here (json, svg, bmp, tif, ppt, pptx among them) are
// stored as octet-stream.
constexpr std::array<Entry, 17> kStored{{
    {"md", "text/markdown"},
    {"txt", "text/plain"},
    {"csv", "text/csv"},
    {"pdf", "application/pdf"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"heic", "image/heic"},
    {"mp4", "video/mp4"},
    {"mov", "video/quicktime"},
    {"doc", "application/msword"},
    {"docx", kDocx},
    {"xls", "application/vnd.ms-excel"},
    {"xlsx", kXlsx},
    {"zip", "application/zip"},
}};

// Videos are left out: the capture page has nothing to show for them.
constexpr std::array<Entry, 22> kGuessed{{
    {"md", "text/markdown"},
    {"txt", "text/plain"},
    {"csv", "text/csv"},
    {"json", "application/json"},
    {"pdf", "application/pdf"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"heic", "image/heic"},
    {"svg", "image/svg+xml"},
    {"bmp", "image/bmp"},
    {"tif", "image/tiff"},
    {"tiff", "image/tiff"},
    {"doc", "application/msword"},
    {"docx", kDocx},
    {"xls", "application/vnd.ms-excel"},
    {"xlsx", kXlsx},
    {"ppt", "application/vnd.ms-powerpoint"},
    {"pptx", kPptx},
    {"zip", "application/zip"},
}};

template <std::size_t N>
std::string_view lookup(const std::array<Entry, N>& table, std::string_view extension, std::string_view fallback) {
  // Lowercased once per lookup, so the extension "PDF" of "Report.PDF" becomes "pdf" and matches.
  // Only A-Z change, so a non-ASCII extension matches nothing and gets the fallback.
  const std::string key = ascii_lower(extension);
  for (const auto& [ext, mime] : table) {
    // No key appears twice within a table, so the first match is the only one.
    if (ext == key) return mime;
  }
  return fallback;
}
}  // namespace

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Works byte by byte, so the bytes of multi-byte UTF-8 sequences never fall in this range and
    // pass through unchanged.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string_view stored_mime(std::string_view file_name) {
  const auto dot = file_name.rfind('.');
  // For "archive.tar.gz" the extension is "gz". For "notes." it is empty, which no key equals, so
  // the result is octet-stream.
  const std::string_view extension = dot == std::string_view::npos ? file_name : file_name.substr(dot + 1);
  return lookup(kStored, extension, kOctetStream);
}

std::string_view guess_mime(std::string_view file_name) {
  const auto dot = file_name.rfind('.');
  // Both "photo." and "README" give the empty view here, before any lookup, which is the same
  // answer an unknown extension gets.
  if (dot == std::string_view::npos || dot + 1 == file_name.size()) return {};
  return lookup(kGuessed, file_name.substr(dot + 1), {});
}

}  // namespace tolvik::attachment::meta
