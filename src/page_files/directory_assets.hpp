// Serves the pages from a directory on disk, for development and tests.
#pragma once

#include <filesystem>

#include "page_files/assets.hpp"

namespace tolvik::page_files {

class DirectoryAssetSource final : public AssetSource {
 public:
  explicit DirectoryAssetSource(std::filesystem::path root) : root_(std::move(root)) {}
  std::expected<Asset, AssetError> load(std::string_view path) const override;

 private:
  std::filesystem::path root_;
};

}  // namespace tolvik::page_files
