#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/ui_assets.hpp"
#include "support/temp_dir.hpp"

namespace tolvik::app {
namespace {

std::string text_of(const page_files::EmbeddedFile& file) {
  return std::string(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
}

// Either the built pages, byte for byte as ui/dist holds them, or the one
// placeholder page that says they were not built.
TEST(UiAssets, TheBinaryCarriesTheBuiltPagesOrThePlaceholder) {
  auto files = built_in_ui_files();
  ASSERT_FALSE(files.empty());
  page_files::EmbeddedAssetSource source(files);
  auto index = source.load("index.html");
  ASSERT_TRUE(index);
  EXPECT_FALSE(index->bytes.empty());

  if (files.size() == 1) {
    EXPECT_NE(index->bytes.find("The pages were not built"), std::string::npos);
    return;
  }
  EXPECT_TRUE(source.load("capture.html"));
  const std::filesystem::path dist = std::filesystem::path(TOLVIK_SOURCE_DIR) / "ui" / "dist";
  for (const auto& file : files) {
    SCOPED_TRACE(std::string(file.path));
    EXPECT_FALSE(file.path.starts_with("/"));
    EXPECT_EQ(text_of(file), tolvik::testing::read_file(dist / std::string(file.path)));
  }
}

}  // namespace
}  // namespace tolvik::app
