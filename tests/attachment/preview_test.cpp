/*
 * Checks the image preview path end to end: fit_box scales a size into a 400-pixel square,
 * loader_type picks a decoder from the name's extension alone, and thumbnail_url reads a file,
 * refuses it when it is too large in bytes or pixels, decodes it and returns a PNG data URL that
 * the tests decode again to check size and centre colour. The pixel limit is applied before
 * decoding, which the forked-child memory test measures. Truncated, empty, misnamed or missing
 * files must give no thumbnail rather than a partly filled image.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "attachment/attachment_support.hpp"
#include "attachment/preview.hpp"

namespace tolvik::attachment::preview {
namespace {

using namespace attachment::testing;

// The longer side becomes 400 and the other is scaled by the same factor, rounded half away from
// zero and never below 1; e.g. 3×7 gives 3·400/7 = 171.43 → 171, and 1×1000 gives 0.4, raised to
// 1. A zero side gives 0×0.
TEST(FitBox, KeepsTheAspectRatioAndRoundsToTheNearestPixel) {
  struct Case {
    int width, height;
    Size fitted;
  };
  const std::vector<Case> cases = {
      {100, 50, {400, 200}},     // enlarged
      {4000, 3000, {400, 300}},  // shrunk
      {1, 1000, {1, 400}},       // 0.4 rounds up to the 1-pixel minimum
      {1000, 1, {400, 1}},
      {400, 400, {400, 400}},
      {1, 1, {400, 400}},
      {3, 7, {171, 400}},    // 171.43
      {3, 800, {2, 400}},    // 1.5 rounds away from zero
      {5, 800, {3, 400}},    // 2.5
      {1001, 1000, {400, 400}},  // 399.6
      {1000, 1003, {399, 400}},  // 398.80
      {0, 10, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    EXPECT_EQ(fit_box(c.width, c.height), c.fitted);
  }
}

// Only the last extension counts and it is matched without regard to case; a name with no dot, or
// a HEIC, BMP or SVG name, gets no loader.
TEST(LoaderType, ComesFromTheExtensionInAnyCase) {
  struct Case {
    std::string name;
    std::optional<std::string_view> type;
  };
  const std::vector<Case> cases = {
      {"a.png", "png"},   {"a.PNG", "png"},     {"a.jpg", "jpeg"}, {"a.JPEG", "jpeg"},
      {"a.gif", "gif"},   {"a.WebP", "webp"},   {"a.heic", std::nullopt}, {"a.bmp", std::nullopt},
      {"a.svg", std::nullopt}, {"png", std::nullopt}, {"a.png.txt", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(loader_type(c.name), c.type);
  }
}

// Three input bytes make four characters with no padding, two make one "=", one makes two; 0xfb
// 0xff produces the "+" and "/" of the standard alphabet, and empty data still yields the prefix.
TEST(DataUrl, IsStandardBase64WithPadding) {
  auto url = [](std::string text) {
    return data_url("image/png", {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  };
  EXPECT_EQ(url("Man"), "data:image/png;base64,TWFu");
  EXPECT_EQ(url("Ma"), "data:image/png;base64,TWE=");
  EXPECT_EQ(url("M"), "data:image/png;base64,TQ==");
  EXPECT_EQ(url(std::string("\xfb\xff", 2)), "data:image/png;base64,+/8=");
  EXPECT_EQ(url(""), "data:image/png;base64,");
}

class Thumbnails : public ::testing::Test {
 protected:
  std::filesystem::path put(const std::string& name, const Bytes& bytes) {
    auto path = dir_ / name;
    write_file(path, bytes);
    return path;
  }
  tolvik::testing::TempDir dir_;
};

// The expected sizes follow fit_box, e.g. 40×80 WebP → 200×400; the GIF's two frames are both
// green, so only decoding is tested here.
TEST_F(Thumbnails, EachFormatIsDecodedAndFittedIntoTheBox) {
  const Rgb green{0, 200, 0};
  struct Case {
    std::string name;
    Bytes bytes;
    int width, height;
  };
  const std::vector<Case> cases = {
      {"wide.png", solid_image(100, 50, green, "png"), 400, 200},
      {"photo.jpg", solid_image(4000, 3000, green, "jpeg"), 400, 300},
      {"strip.PNG", solid_image(1, 1000, green, "png"), 1, 400},
      {"shot.jpeg", solid_image(800, 600, green, "jpeg"), 400, 300},
      {"sticker.webp", solid_image(40, 80, green, "webp"), 200, 400},
      {"still.gif", gif_animation(10, 10, green, green), 400, 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto url = thumbnail_url(put(c.name, c.bytes));
    ASSERT_TRUE(url);
    const auto image = decode_png_url(*url);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, c.width);
    EXPECT_EQ(image->height, c.height);
    // JPEG and WebP are lossy; the colour only needs to survive roughly.
    EXPECT_NEAR(image->centre.g, 200, 6);
    EXPECT_LE(image->centre.r, 6);
  }
}

// The PNG output is lossless, so the first frame's red must come through exactly, with no blend
// towards the blue second frame.
TEST_F(Thumbnails, AnAnimationShowsItsFirstFrame) {
  const auto url = thumbnail_url(put("anim.gif", gif_animation(20, 10, {255, 0, 0}, {0, 0, 255})));
  ASSERT_TRUE(url);
  const auto image = decode_png_url(*url);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 400);
  EXPECT_EQ(image->height, 200);
  EXPECT_EQ(image->centre, (Rgb{255, 0, 0}));
}

// The bytes are valid PNG each time, yet every name without a PNG extension is refused, even jpg
// and gif names whose loaders exist.
TEST_F(Thumbnails, TheTypeComesFromTheNameNeverFromTheBytes) {
  const Bytes png = solid_image(10, 10, {1, 2, 3}, "png");
  for (const char* name : {"photo.heic", "photo.HEIC", "photo.jpg", "photo.gif", "photo.bmp", "photo"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(thumbnail_url(put(name, png)));
  }
  EXPECT_TRUE(thumbnail_url(put("photo.png", png)));
}

TEST_F(Thumbnails, FilesOver32MiBGetNone) {
  const Bytes png = solid_image(8, 8, {9, 9, 9}, "png");
  // pad_png grows the PNG to an exact size, so the limit is inclusive: kMaxFileBytes bytes are
  // accepted and one more is refused.
  const auto at_limit = put("limit.png", pad_png(png, kMaxFileBytes));
  ASSERT_EQ(std::filesystem::file_size(at_limit), kMaxFileBytes);
  EXPECT_TRUE(thumbnail_url(at_limit));

  const auto over = put("over.png", pad_png(png, kMaxFileBytes + 1));
  ASSERT_EQ(std::filesystem::file_size(over), kMaxFileBytes + 1);
  EXPECT_FALSE(thumbnail_url(over));
}

TEST_F(Thumbnails, ImagesOver40MegapixelsAreRefusedBeforeDecoding) {
  // 8000 × 6000 = 48 MP in a file of a few kilobytes.
  const auto huge = put("huge.png", bilevel_png(8000, 6000));
  ASSERT_LT(std::filesystem::file_size(huge), 1u << 20);
  EXPECT_FALSE(thumbnail_url(huge));

  // The same kind of file decodes when the limit allows it.
  const auto small = put("small.png", bilevel_png(80, 60));
  const auto url = thumbnail_url(small);
  ASSERT_TRUE(url);
  EXPECT_EQ(decode_png_url(*url)->width, 400);
  // 80·60 = 4800 pixels: a max_pixels of 4799 refuses the image and 4800 allows it, so the pixel
  // check is inclusive too.
  EXPECT_FALSE(thumbnail_url(small, {.max_file_bytes = kMaxFileBytes, .max_pixels = 80 * 60 - 1}));
  EXPECT_TRUE(thumbnail_url(small, {.max_file_bytes = kMaxFileBytes, .max_pixels = 80 * 60}));
}

// Runs `work` in a child process and reports its answer and its peak
// resident memory, so the memory a decode takes can be told apart.
struct ChildRun {
  bool previewed = false;
  long max_rss_kib = 0;
};
// Exit code 1 means work returned true; the child leaves through _exit so no gtest teardown or
// atexit handler runs in it, and wait4 collects its resource usage, where ru_maxrss is in KiB on
// Linux.
ChildRun in_child(const std::function<bool()>& work) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(work() ? 1 : 0);
  int status = 0;
  struct rusage usage {};
  ::wait4(pid, &status, 0, &usage);
  EXPECT_TRUE(WIFEXITED(status));
  return {WEXITSTATUS(status) == 1, usage.ru_maxrss};
}

TEST_F(Thumbnails, ARefusedImageIsNeverDecoded) {
  const auto huge = put("huge.png", bilevel_png(8000, 6000));
  // The idle child gives the memory a forked copy of this process already holds, which is
  // subtracted from the other two.
  const ChildRun idle = in_child([] { return false; });
  const ChildRun refused = in_child([&] { return thumbnail_url(huge).has_value(); });
  // ~0ull lifts the pixel limit so the same file is fully decoded for comparison.
  const ChildRun decoded = in_child([&] { return thumbnail_url(huge, {.max_pixels = ~0ull}).has_value(); });

  EXPECT_FALSE(refused.previewed);
  EXPECT_TRUE(decoded.previewed);
  // Decoding 48 MP takes well over 100 MiB; refusing it takes next to nothing.
  EXPECT_GT(decoded.max_rss_kib - idle.max_rss_kib, 100 * 1024);
  EXPECT_LT(refused.max_rss_kib - idle.max_rss_kib, 16 * 1024);
}

// A header that names the size, then the pixel data cut off: the loaders
// would hand back an image with its missing part grey or blank.
TEST_F(Thumbnails, AFileCutShortGetsNone) {
  const std::pair<const char*, Bytes> cases[] = {
      {"cut.png", noisy_image(50, 50, "png")},
      {"cut.jpg", noisy_image(50, 50, "jpeg")},
      {"cut.webp", noisy_image(50, 50, "webp")},
      {"cut.gif", gif_animation(50, 50, {9, 9, 9}, {200, 0, 0})},
  };
  for (const auto& [name, whole] : cases) {
    SCOPED_TRACE(name);
    const auto url = thumbnail_url(put(name, whole));
    ASSERT_TRUE(url);
    EXPECT_EQ(decode_png_url(*url)->width, 400);
    // keep is half the file and then all but its final byte; the whole file decoded above, so each
    // refusal comes from the cut alone.
    for (const std::size_t keep : {whole.size() / 2, whole.size() - 1}) {
      const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(keep));
      EXPECT_FALSE(thumbnail_url(put(name, cut))) << keep << " of " << whole.size();
    }
  }
}

TEST_F(Thumbnails, BrokenOrMissingFilesGetNone) {
  // Cut inside the header: the decoder never learns what the image is.
  Bytes png = solid_image(50, 50, {1, 2, 3}, "png");
  // 20 bytes keep the 8-byte PNG signature and the start of the IHDR chunk but stop before its
  // height field.
  png.resize(20);
  EXPECT_FALSE(thumbnail_url(put("truncated.png", png)));
  EXPECT_FALSE(thumbnail_url(put("empty.png", Bytes{})));
  EXPECT_FALSE(thumbnail_url(put("text.png", Bytes{'h', 'i'})));
  EXPECT_FALSE(thumbnail_url(dir_ / "missing.png"));
  std::filesystem::create_directories(dir_ / "folder.png");
  EXPECT_FALSE(thumbnail_url(dir_ / "folder.png"));
}

}  // namespace
}  // namespace tolvik::attachment::preview
