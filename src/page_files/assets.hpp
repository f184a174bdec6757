// Where the pages' files come from. The scheme handler asks an AssetSource
// for a relative path ("index.html", "assets/app-1a2b.js") and serves what it
// answers. Two sources exist: a directory on disk (development and tests) and
// a table compiled into the binary (the shipped pages).
#pragma once

#include <cstddef>
#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace tolvik::page_files {

struct Asset {
  std::string bytes;
  std::string mime;
};

enum class AssetFailure { NotFound, Unreadable };

struct AssetError {
  AssetFailure kind;
  std::string message;
};

class AssetSource {
 public:
  virtual ~AssetSource() = default;
  // `path` is relative, '/'-separated and already checked by the caller: no
  // empty, "." or ".." segments, no backslashes, no NUL.
  virtual std::expected<Asset, AssetError> load(std::string_view path) const = 0;
};

// MIME type by file extension (lower-cased); unknown ones are
// "application/octet-stream". Text types carry "; charset=utf-8".
std::string mime_for_path(std::string_view path);

// One file compiled into the binary. A generated source defines a table of
// these over static byte arrays, for example
//   const tolvik::shell::EmbeddedFile kUiFiles[] = {{"index.html", kFile0}, ...};
// and start-up wraps it in an EmbeddedAssetSource.
struct EmbeddedFile {
  std::string_view path;
  std::span<const unsigned char> bytes;
};

class EmbeddedAssetSource final : public AssetSource {
 public:
  // The table must outlive the source (it normally is static data).
  explicit EmbeddedAssetSource(std::span<const EmbeddedFile> files) : files_(files) {}
  std::expected<Asset, AssetError> load(std::string_view path) const override;

 private:
  std::span<const EmbeddedFile> files_;
};

}  // namespace tolvik::page_files
