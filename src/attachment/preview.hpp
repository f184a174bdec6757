// Thumbnails of attached images: decoded by the type the file name's
// extension names (never sniffed from the bytes), fitted into 400 × 400 and
// handed to the page as a PNG data URL.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tolvik::attachment::preview {

inline constexpr int kBox = 400;
inline constexpr std::uint64_t kMaxFileBytes = 32ull * 1024 * 1024;  // exactly 32 MiB is still previewed
// Checked before decoding, so a small file claiming a huge image is never
// decoded into memory.
inline constexpr std::uint64_t kMaxPixels = 40'000'000;

struct Limits {
  std::uint64_t max_file_bytes = kMaxFileBytes;
  std::uint64_t max_pixels = kMaxPixels;
};

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

// Fits width × height into the box with the aspect ratio kept, enlarging
// smaller images: each side times min(400 / width, 400 / height), rounded to
// the nearest integer and at least 1.
Size fit_box(int width, int height);

// The GdkPixbuf loader type for a file name ("png", "jpeg", "gif", "webp"),
// by its extension in any case; none for every other name.
std::optional<std::string_view> loader_type(std::string_view file_name);

// "data:{mime};base64,{standard Base64 with padding}".
std::string data_url(std::string_view mime, std::span<const std::uint8_t> bytes);

// The thumbnail of the image file as a PNG data URL, or none when the file is
// missing, too large, of a type without a preview, does not decode, or stops
// before the end its format marks.
// The first frame stands for an animation.
std::optional<std::string> thumbnail_url(const std::filesystem::path& file, const Limits& limits = {});

}  // namespace tolvik::attachment::preview
