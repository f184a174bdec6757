/*
 * Loads a page file from beneath a root directory, reading the whole file as binary and typing it
 * with mime_for_path.
 */
#include "page_files/directory_assets.hpp"

#include <fstream>
#include <iterator>
#include <system_error>

namespace tolvik::page_files {

std::expected<Asset, AssetError> DirectoryAssetSource::load(std::string_view path) const {
  // The caller has rejected "..", so joining cannot climb out of the root.
  auto file = root_ / std::filesystem::path(path);
  std::error_code ec;
  // Absent paths and directories both count as NotFound. The error_code form keeps a filesystem
  // error from throwing.
  if (!std::filesystem::is_regular_file(file, ec)) {
    return std::unexpected(AssetError{AssetFailure::NotFound, "no such asset: " + std::string(path)});
  }
  std::ifstream in(file, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // A file that exists but cannot be opened or read is Unreadable, which the response turns into
  // 500.
  if (in.bad() || !in.is_open()) {
    return std::unexpected(AssetError{AssetFailure::Unreadable, "could not read " + file.string()});
  }
  return Asset{std::move(bytes), mime_for_path(path)};
}

}  // namespace tolvik::page_files
