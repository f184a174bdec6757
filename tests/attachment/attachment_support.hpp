// Fixtures for the attachment tests: a migrated database in a temporary data
// directory, rows written directly, captured console lines, and images made
// on the spot with GdkPixbuf (or by hand for formats it cannot write).
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "db/state.hpp"
#include "support/temp_dir.hpp"

namespace tolvik::attachment::testing {

using Bytes = std::vector<std::uint8_t>;

// A data directory with a database at the current schema version.
class DataDirFixture {
 public:
  DataDirFixture();
  const std::filesystem::path& data_dir() const { return dir_.path(); }
  std::filesystem::path attachments() const { return dir_.path() / "attachments"; }
  // A path for an outside file, beside the data directory's content.
  std::filesystem::path outside(const std::string& name) const { return dir_.path() / "outside" / name; }
  db::DbState& db() { return *db_; }

  void insert_item(const std::string& id);
  void insert_attachment(const std::string& id, const std::string& item_id, const std::string& name,
                         const std::string& mime, const std::string& rel_path);
  void insert_pending(const std::string& rel_path, const std::string& since);
  // Every pending-deletion path, by path.
  std::vector<std::string> pending();
  std::int64_t count(const std::string& table);

 private:
  tolvik::testing::TempDir dir_;
  std::unique_ptr<db::DbState> db_;
};

void write_file(const std::filesystem::path& path, const Bytes& bytes);
void write_file(const std::filesystem::path& path, const std::string& text);
Bytes read_bytes(const std::filesystem::path& path);

class CapturedConsole {
 public:
  CapturedConsole();
  ~CapturedConsole();
  std::vector<std::pair<int, std::string>> lines;
};

struct Rgb {
  std::uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

// A pixbuf of one colour.
GdkPixbuf* solid(int width, int height, Rgb colour);
// The pixbuf encoded by GdkPixbuf ("png", "jpeg", "webp").
Bytes encode(GdkPixbuf* pixbuf, const char* type);
Bytes solid_image(int width, int height, Rgb colour, const char* type);

// A two-frame GIF animation: `first` then `second`, each width × height.
Bytes gif_animation(int width, int height, Rgb first, Rgb second);

// A PNG of width × height black pixels, 1 bit per pixel, so that a large
// image stays a small file.
Bytes bilevel_png(std::uint32_t width, std::uint32_t height);

// `png` grown to exactly `size` bytes by an ancillary chunk before IEND.
Bytes pad_png(const Bytes& png, std::size_t size);

// The image inside a "data:image/png;base64," URL, or null.
struct Decoded {
  int width = 0;
  int height = 0;
  Rgb centre{};
};
std::optional<Decoded> decode_png_url(const std::string& url);

}  // namespace tolvik::attachment::testing
