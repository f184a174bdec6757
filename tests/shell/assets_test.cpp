/*
 * Checks how page files are served. respond_to_asset_request maps a request path onto an
 * AssetSource: it decodes percent escapes, falls back to index.html for router paths without an
 * extension, and turns refusals and load failures into 404, 400 or 500 responses. Every response
 * carries the given Content-Security-Policy as its only header. mime_for_path picks a type from
 * the extension regardless of case. The embedded and directory sources are checked to load bytes
 * by path, binary content included.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "page_files/asset_response.hpp"
#include "page_files/assets.hpp"
#include "page_files/directory_assets.hpp"

namespace tolvik::page_files {
namespace {

// An in-memory AssetSource: a path found in files loads with the type mime_for_path gives, the one
// path in unreadable fails as Unreadable, and every other path is NotFound; std::less<> lets a
// string_view be looked up without building a string.
class MapSource final : public AssetSource {
 public:
  std::map<std::string, std::string, std::less<>> files;
  std::string unreadable;
  std::expected<Asset, AssetError> load(std::string_view path) const override {
    if (path == unreadable) return std::unexpected(AssetError{AssetFailure::Unreadable, "boom"});
    auto it = files.find(path);
    if (it == files.end()) return std::unexpected(AssetError{AssetFailure::NotFound, "missing"});
    return Asset{it->second, mime_for_path(path)};
  }
};

TEST(AssetResponse, ServesFilesRouterPathsAndRefusesEscapes) {
  MapSource source;
  // "a b.css" is stored with a real space, so the request "/a%20b.css" checks that escapes are
  // decoded before the lookup.
  source.files = {{"index.html", "INDEX"}, {"capture.html", "CAPTURE"}, {"assets/app.js", "JS"},
                  {"a b.css", "SPACE"}};
  source.unreadable = "broken.png";
  struct Case {
    std::string path;
    int status;
    std::string body;
  };
  // A dot-dot segment, an empty segment, an encoded backslash or an encoded NUL all answer 404,
  // the same as a missing file. A malformed escape, with a non-hex digit or cut off, answers 400,
  // and a load failure answers 500.
  const Case cases[] = {
      {"/", 200, "INDEX"},
      {"", 200, "INDEX"},
      {"/index.html", 200, "INDEX"},
      {"/capture.html", 200, "CAPTURE"},
      {"/assets/app.js", 200, "JS"},
      {"/a%20b.css", 200, "SPACE"},
      {"/calendar/lab", 200, "INDEX"},   // router path: no extension, not a file
      {"/today/", 200, "INDEX"},
      {"/missing.js", 404, "Not Found"},  // a missing file stays missing
      {"/assets/missing.css", 404, "Not Found"},
      {"/../index.html", 404, "Not Found"},
      {"/assets/../index.html", 404, "Not Found"},
      {"/%2e%2e/etc/passwd", 404, "Not Found"},
      {"/assets//app.js", 404, "Not Found"},
      {"/assets%5capp.js", 404, "Not Found"},
      {"/index.html%00.js", 404, "Not Found"},
      {"/bad%zz", 400, "Bad Request"},
      {"/cut%2", 400, "Bad Request"},
      {"/broken.png", 500, "Internal Server Error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto r = respond_to_asset_request(source, c.path, "default-src 'self'");
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.body, c.body);
    // Every response, error or not, carries exactly one header: the policy passed in.
    ASSERT_EQ(r.headers.size(), 1u);
    EXPECT_EQ(r.headers[0].first, "Content-Security-Policy");
    EXPECT_EQ(r.headers[0].second, "default-src 'self'");
  }
}

TEST(AssetResponse, RouterFallbackWithoutIndexIsNotFound) {
  MapSource source;
  // With an empty source the router fallback finds no index.html and answers 404, not 500.
  EXPECT_EQ(respond_to_asset_request(source, "/inbox", "x").status, 404);
}

TEST(AssetMime, ByExtension) {
  // Extensions match regardless of case, as with x.MJS and a.PNG; a dot in a folder name, as in
  // dir.v2/blob, is no extension; unknown or missing extensions give octet-stream.
  const std::pair<const char*, const char*> cases[] = {
      {"index.html", "text/html; charset=utf-8"},
      {"assets/app-1a2b.js", "text/javascript; charset=utf-8"},
      {"x.MJS", "text/javascript; charset=utf-8"},
      {"style.css", "text/css; charset=utf-8"},
      {"icon.svg", "image/svg+xml"},
      {"a.PNG", "image/png"},
      {"f.woff2", "font/woff2"},
      {"data.json", "application/json"},
      {"dir.v2/blob", "application/octet-stream"},
      {"noext", "application/octet-stream"},
      {"weird.xyz", "application/octet-stream"},
  };
  for (const auto& [path, mime] : cases) EXPECT_EQ(mime_for_path(path), mime) << path;
}

TEST(AssetSources, EmbeddedAndDirectorySourcesLoadByPath) {
  static const unsigned char kIndex[] = {'<', 'p', '>'};
  static const EmbeddedFile kFiles[] = {{"index.html", kIndex}};
  EmbeddedAssetSource embedded(kFiles);
  auto hit = embedded.load("index.html");
  ASSERT_TRUE(hit);
  // The loaded bytes are exactly the array's three bytes.
  EXPECT_EQ(hit->bytes, "<p>");
  EXPECT_EQ(hit->mime, "text/html; charset=utf-8");
  ASSERT_FALSE(embedded.load("other.html"));
  EXPECT_EQ(embedded.load("other.html").error().kind, AssetFailure::NotFound);

  // The folder is named with the process id, so test programs running together do not share it.
  auto root = std::filesystem::temp_directory_path() / ("tolvik-assets-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "assets");
  // A NUL in the middle of the file means a load that stopped at the first NUL would give "a"
  // instead of all three bytes.
  std::ofstream(root / "assets" / "app.js", std::ios::binary) << std::string("a\0b", 3);
  DirectoryAssetSource directory(root);
  auto file = directory.load("assets/app.js");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->bytes, std::string("a\0b", 3));
  EXPECT_EQ(file->mime, "text/javascript; charset=utf-8");
  EXPECT_EQ(directory.load("assets/none.js").error().kind, AssetFailure::NotFound);
  // A path that names a folder loads as NotFound, like a missing file.
  EXPECT_EQ(directory.load("assets").error().kind, AssetFailure::NotFound);  // a folder is no asset
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace tolvik::page_files
