/*
 * Picks a MIME type from a path's extension and serves files from a compiled-in table.
 * EmbeddedAssetSource::load finds a table entry by exact path, copies its bytes and labels them
 * with mime_for_path.
 */
#include "page_files/assets.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace tolvik::page_files {
namespace {

// Keys are lower-case extensions without the dot, searched one by one in this order.
constexpr std::array<std::pair<std::string_view, std::string_view>, 22> kMimeTypes{{
    {"html", "text/html; charset=utf-8"},
    {"htm", "text/html; charset=utf-8"},
    {"js", "text/javascript; charset=utf-8"},
    {"mjs", "text/javascript; charset=utf-8"},
    {"css", "text/css; charset=utf-8"},
    {"json", "application/json"},
    {"map", "application/json"},
    {"txt", "text/plain; charset=utf-8"},
    {"svg", "image/svg+xml"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"ico", "image/x-icon"},
    {"avif", "image/avif"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"ttf", "font/ttf"},
    {"otf", "font/otf"},
    {"wasm", "application/wasm"},
    {"webmanifest", "application/manifest+json"},
}};

}  // namespace

std::string mime_for_path(std::string_view path) {
  auto slash = path.rfind('/');
  auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // The last dot of the last segment decides. "lib.min.JS" gives "js", while "dir.v2/README" has
  // no dot in its name and gets octet-stream.
  auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return "application/octet-stream";
  std::string ext(name.substr(dot + 1));
  // Each char is cast through unsigned char, since std::tolower on a negative char is undefined.
  std::ranges::transform(ext, ext.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const auto& [known, mime] : kMimeTypes) {
    if (known == ext) return std::string(mime);
  }
  return "application/octet-stream";
}

std::expected<Asset, AssetError> EmbeddedAssetSource::load(std::string_view path) const {
  // The comparison is exact and case-sensitive, in table order, so the first matching entry wins.
  for (const auto& file : files_) {
    if (file.path == path) {
      // The static bytes are copied into the Asset's string, so the answer owns its body.
      return Asset{std::string(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()),
                   mime_for_path(path)};
    }
  }
  return std::unexpected(AssetError{AssetFailure::NotFound, "no such asset: " + std::string(path)});
}

}  // namespace tolvik::page_files
