/*
 * Pins down the path helpers the attachment code builds on: where stored copies sit under the data
 * directory, the shape of new folder ids, the key used to compare paths, the final-name rule and
 * the text shown for paths that are not valid UTF-8. comparison_key drops empty and "." components
 * and trailing separators but keeps "..", so two spellings of one file compare equal while a climb
 * out of a directory is never folded away.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "attachment/paths.hpp"

namespace tolvik::attachment {
namespace {

TEST(Paths, StoredFilesLieUnderTheAttachmentsDirectory) {
  EXPECT_EQ(attachments_dir("/d"), std::filesystem::path("/d/attachments"));
  EXPECT_EQ(stored_file("/d", "att_1/a b.pdf"), std::filesystem::path("/d/attachments/att_1/a b.pdf"));
  EXPECT_EQ(rel_path_of("att_1", "报告.pdf"), "att_1/报告.pdf");
}

TEST(Paths, FolderIdsAreFreshAttachmentIdentifiers) {
  const std::string a = new_folder_id();
  const std::string b = new_folder_id();
  EXPECT_NE(a, b);
  // 36 characters: the "att_" prefix plus 32 lowercase hex digits, which the next check scans from
  // index 4 on.
  ASSERT_EQ(a.size(), 36u);
  EXPECT_TRUE(a.starts_with("att_"));
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef", 4), std::string::npos);
}

TEST(Paths, ComparisonIgnoresRepeatedSeparatorsAndDotsButNotDotDot) {
  struct Case {
    std::string path;
    std::string key;
  };
  const std::vector<Case> cases = {
      {"/tmp/a.txt", "/tmp/a.txt"},
      {"/tmp//a.txt", "/tmp/a.txt"},
      {"/tmp/./a.txt", "/tmp/a.txt"},
      {"/tmp/a.txt/", "/tmp/a.txt"},
      {"//tmp///./a.txt//", "/tmp/a.txt"},
      {"/tmp/x/../a.txt", "/tmp/x/../a.txt"},
      {"tmp/a.txt", "tmp/a.txt"},
      {"./tmp/a.txt", "tmp/a.txt"},
      {"/", "/"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(comparison_key(c.path), c.key);
  }
  // components keeps the root as its own "/" element and keeps ".." as written.
  EXPECT_EQ(components("/tmp/x/../a"), (std::vector<std::string>{"/", "tmp", "x", "..", "a"}));
}

TEST(Paths, FileNameIsTheFinalComponent) {
  struct Case {
    std::string path;
    std::optional<std::string> name;
  };
  const std::vector<Case> cases = {
      {"/home/p/Report.PDF", "Report.PDF"},
      {"/home/p/报告 2026.docx", "报告 2026.docx"},
      {"/home/p/dir/", "dir"},
      {"relative.txt", "relative.txt"},
      // "." and ".." name no file, nor does the root or nothing at all.
      {"/home/p/.", std::nullopt},
      {"/home/p/..", std::nullopt},
      {"/home/p/../", std::nullopt},
      {"..", std::nullopt},
      {"/", std::nullopt},
      {"", std::nullopt},
      {"/home/p/.hidden", ".hidden"},
      {"/home/p/bad\xff.txt", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(file_name_of(c.path), c.name);
  }
}

TEST(Paths, DisplayTextReplacesInvalidUtf8) {
  EXPECT_EQ(display_text("/d/报告.pdf"), "/d/报告.pdf");
  // The lone 0xff byte becomes EF BF BD, the UTF-8 form of U+FFFD, while the valid bytes around it
  // pass through unchanged.
  EXPECT_EQ(display_text("/d/a\xff.pdf"), "/d/a\xef\xbf\xbd.pdf");
}

}  // namespace
}  // namespace tolvik::attachment
