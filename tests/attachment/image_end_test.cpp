#include "attachment/image_end.hpp"

#include <gtest/gtest.h>

#include <string>

#include "attachment/attachment_support.hpp"

namespace tolvik::attachment::preview {
namespace {

using namespace attachment::testing;

bool complete_in_one(std::string_view type, const Bytes& bytes) {
  ImageEnd end(type);
  end.feed(bytes);
  return end.complete();
}

bool complete_byte_by_byte(std::string_view type, const Bytes& bytes) {
  ImageEnd end(type);
  for (const std::uint8_t byte : bytes) end.feed({&byte, 1});
  return end.complete();
}

// Every file that stops before its format's end is incomplete, wherever the
// cut falls and however the bytes arrive; the whole file, and the whole file
// with bytes after its end, are complete.
TEST(ImageEnd, OnlyAFileReadToItsEndIsComplete) {
  struct Case {
    const char* type;
    Bytes bytes;
  };
  // A JPEG comment holding the bytes of an EOI marker: it lies inside a
  // segment, so it ends nothing.
  Bytes commented = noisy_image(12, 12, "jpeg");
  commented.insert(commented.begin() + 2, {0xff, 0xfe, 0x00, 0x06, 'x', 'x', 0xff, 0xd9});
  const Case cases[] = {
      {"png", noisy_image(12, 12, "png")},
      {"png", pad_png(solid_image(4, 4, {1, 2, 3}, "png"), 400)},
      {"jpeg", noisy_image(12, 12, "jpeg")},
      {"jpeg", commented},
      {"webp", noisy_image(12, 12, "webp")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " of " + std::to_string(c.bytes.size()) + " bytes");
    ASSERT_GT(c.bytes.size(), 40u);
    EXPECT_TRUE(complete_in_one(c.type, c.bytes));
    EXPECT_TRUE(complete_byte_by_byte(c.type, c.bytes));
    Bytes trailing = c.bytes;
    trailing.insert(trailing.end(), {0, 0xff, 0xd8, 'R', 'I'});
    EXPECT_TRUE(complete_in_one(c.type, trailing));
    for (std::size_t cut = 0; cut < c.bytes.size(); ++cut) {
      const Bytes prefix(c.bytes.begin(), c.bytes.begin() + static_cast<std::ptrdiff_t>(cut));
      ASSERT_FALSE(complete_in_one(c.type, prefix)) << "cut at " << cut;
    }
  }
}

TEST(ImageEnd, BytesThatDoNotFollowTheFormatNeverComplete) {
  const Bytes png = noisy_image(8, 8, "png");
  const Bytes jpeg = noisy_image(8, 8, "jpeg");
  const Bytes webp = noisy_image(8, 8, "webp");
  Bytes huge_chunk = png;
  huge_chunk[8] = 0x80;  // IHDR's length above 2^31 - 1
  Bytes short_riff = webp;
  short_riff[4] = 3, short_riff[5] = short_riff[6] = short_riff[7] = 0;
  Bytes short_segment = jpeg;
  short_segment[4] = 0, short_segment[5] = 1;  // a first segment shorter than its own length field
  const std::pair<const char*, Bytes> cases[] = {
      {"png", jpeg},   {"jpeg", png},  {"webp", png},         {"png", huge_chunk},
      {"webp", short_riff}, {"jpeg", short_segment}, {"bmp", png}, {"png", Bytes{}},
  };
  for (const auto& [type, bytes] : cases) EXPECT_FALSE(complete_in_one(type, bytes)) << type << " " << bytes.size();
}

}  // namespace
}  // namespace tolvik::attachment::preview
