/*
 * Checks the two extension-to-type tables: stored_mime gives the type add_attachment stores, and
 * guess_mime gives a guessed type. They differ: the stored one falls back to
 * application/octet-stream and knows fewer image and office types but does know video, while the
 * guessed one falls back to an empty string. The cases cover every known extension, then how each
 * function cuts the extension out of a name and folds its case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attachment/meta.hpp"

namespace tolvik::attachment::meta {
namespace {

struct Case {
  std::string name;
  // Never empty; unknown extensions give kOctet here.
  std::string stored;   // by add_attachment
  // Empty when guess_mime does not know the extension.
  std::string guessed;  // by guess_mime
};

// The stored fallback for any unknown or missing extension.
const std::string kOctet = "application/octet-stream";

TEST(Mime, EveryKnownExtensionInBothTables) {
  const std::vector<Case> cases = {
      {"a.md", "text/markdown", "text/markdown"},
      {"a.txt", "text/plain", "text/plain"},
      {"a.csv", "text/csv", "text/csv"},
      {"a.json", kOctet, "application/json"},
      {"a.pdf", "application/pdf", "application/pdf"},
      {"a.png", "image/png", "image/png"},
      {"a.jpg", "image/jpeg", "image/jpeg"},
      {"a.jpeg", "image/jpeg", "image/jpeg"},
      {"a.gif", "image/gif", "image/gif"},
      {"a.webp", "image/webp", "image/webp"},
      {"a.heic", "image/heic", "image/heic"},
      {"a.svg", kOctet, "image/svg+xml"},
      {"a.bmp", kOctet, "image/bmp"},
      {"a.tif", kOctet, "image/tiff"},
      {"a.tiff", kOctet, "image/tiff"},
      {"a.mp4", "video/mp4", ""},
      {"a.mov", "video/quicktime", ""},
      {"a.doc", "application/msword", "application/msword"},
      {"a.docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
       "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
      {"a.xls", "application/vnd.ms-excel", "application/vnd.ms-excel"},
      {"a.xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
       "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
      {"a.ppt", kOctet, "application/vnd.ms-powerpoint"},
      {"a.pptx", kOctet, "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
      {"a.zip", "application/zip", "application/zip"},
      {"a.exe", kOctet, ""},
  };
  // Both functions are checked on the same name, so a difference between the tables shows up in
  // one case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(stored_mime(c.name), c.stored);
    EXPECT_EQ(guess_mime(c.name), c.guessed);
  }
}

// Upper-case extensions match; without a dot only stored_mime treats the whole name as the
// extension, so "png" is an image there and unknown to guess_mime. A trailing dot leaves an empty
// extension, and ".png" counts as having the extension png.
TEST(Mime, HowEachTakesTheExtension) {
  const std::vector<Case> cases = {
      {"Report.PDF", "application/pdf", "application/pdf"},
      {"photo.JPG", "image/jpeg", "image/jpeg"},
      // Without a dot the stored type reads the whole name as the extension.
      {"notes", kOctet, ""},
      {"png", "image/png", ""},
      {"PDF", "application/pdf", ""},
      {"Makefile", kOctet, ""},
      // Only the text after the last dot counts.
      {"archive.tar.gz", kOctet, ""},
      {"scan.pdf.png", "image/png", "image/png"},
      {"trailing.", kOctet, ""},
      {"clip.mov", "video/quicktime", ""},
      {"data.json", kOctet, "application/json"},
      {".png", "image/png", "image/png"},
      // Only ASCII letters are lower-cased and the match is exact.
      {"a.ＰＮＧ", kOctet, ""},
      {"a.png ", kOctet, ""},
      {"", kOctet, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(stored_mime(c.name), c.stored);
    EXPECT_EQ(guess_mime(c.name), c.guessed);
  }
}

// Only A to Z are lowered; the bytes of Ü are left exactly as they are.
TEST(Mime, AsciiLowerLeavesOtherBytesAlone) {
  EXPECT_EQ(ascii_lower("AbC.Ü-Z"), "abc.Ü-z");
}

}  // namespace
}  // namespace tolvik::attachment::meta
