/*
 * Tests for capturing a screen region into the data directory's attachments folder and for turning
 * picked, dropped or captured files into attachment descriptions. A fake screenshot tool and a
 * fake file dialog stand in for the system, and a temporary directory serves as the data
 * directory. Every region shot is written first to a hidden partial file next to its final name.
 * The tests check what each step leaves on disk, which events are emitted, and which paths a later
 * open may reach.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "attachment/preview.hpp"
#include "platform_support.hpp"
#include "platform/screenshot/capture_files.hpp"
#include "platform/screenshot/file_dialog.hpp"
#include "platform/screenshot/region_file.hpp"
#include "platform/screenshot/region_shot.hpp"
#include "support/temp_dir.hpp"

namespace shot = tolvik::platform::screenshot;
namespace fs = std::filesystem;
using tolvik::shared::error::ErrorCode;
using tolvik::testing::RecordedEvents;
using tolvik::testing::TempDir;

namespace {

// Writes in binary mode so the bytes on disk match the string exactly, including a leading
// non-ASCII byte.
void write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Builds the expected preview with the attachment library's encoder, so a preview that matches it
// holds the file's raw bytes.
std::string url_of(std::string_view mime, const std::string& bytes) {
  return tolvik::attachment::preview::data_url(
      mime, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

// The page clock gives fractional milliseconds. They are truncated toward zero, anything negative,
// below one or NaN becomes "0", and very large values are written out in full up to a fixed
// ceiling that 1e300 and infinity both reach.
TEST(RegionFile, MillisecondsOfThePageClock) {
  struct Case {
    double in;
    const char* want;
  };
  const Case cases[] = {
      {1765000000123.0, "1765000000123"},
      {1765000000123.9, "1765000000123"},
      {-5, "0"},
      {0.4, "0"},
      {std::nan(""), "0"},
      {1e30, "1000000000000000019884624838656"},
      {1e300, "340282366920938463463374607431768211455"},
      {std::numeric_limits<double>::infinity(), "340282366920938463463374607431768211455"},
  };
  for (const auto& c : cases) EXPECT_EQ(shot::region_millis(c.in), c.want) << c.in;
  EXPECT_EQ(shot::region_file_name("0"), "region-0.png");
  // The partial file sits in the same directory as the final file: a dot, the stem, ".partial",
  // then the original extension.
  EXPECT_EQ(shot::partial_file_for("/d/attachments/region-5.png"), fs::path("/d/attachments/.region-5.partial.png"));
}

// The four bytes "abcd" split into "abc", which encodes to "YWJj", and a lone "d", which encodes
// to "ZA" plus two padding characters. No bytes gives just the prefix.
TEST(DataUrl, StandardBase64WithPadding) {
  const std::uint8_t bytes[] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(shot::data_url("image/png", bytes), "data:image/png;base64,YWJjZA==");
  EXPECT_EQ(shot::data_url("image/png", {}), "data:image/png;base64,");
}

// A 12 MiB shot still gets a preview. Files described by attachment_file above the preview limit
// do not, so capture_region does not apply that limit.
TEST(CaptureRegion, TakenShotIsDescribedWithAPreviewWhateverItsSize) {
  TempDir data;
  shot::FakeScreenshotTool tool;
  tool.shot = std::string(12 * 1024 * 1024, 'p');
  // The fractional time 1765000000123.7 truncates to 1765000000123 in the file name.
  auto result = shot::capture_region(tool, data.path(), 1765000000123.7);
  ASSERT_TRUE(result && *result);
  const auto file = data.path() / "attachments" / "region-1765000000123.png";
  EXPECT_EQ((*result)->path, file.string());
  EXPECT_EQ((*result)->name, "region-1765000000123.png");
  EXPECT_EQ((*result)->size, 12u * 1024 * 1024);
  EXPECT_EQ((*result)->mime, "image/png");
  EXPECT_EQ((*result)->preview_url, url_of("image/png", *tool.shot));
  EXPECT_TRUE(fs::exists(file));
  EXPECT_FALSE(fs::exists(shot::partial_file_for(file)));
  ASSERT_EQ(tool.runs.size(), 1u);
  EXPECT_EQ(tool.runs[0], shot::partial_file_for(file)) << "the tool writes beside the final file";
}

// -3 clamps to 0, so this run targets region-0.png. A stale partial file is already there, yet a
// tool that writes nothing still yields an empty success rather than that stale file.
TEST(CaptureRegion, CancelledShotNeverAnswersAnOlderFileOfTheSameName) {
  TempDir data;
  fs::create_directories(data / "attachments");
  write(data / "attachments" / "region-0.png", "older shot");
  write(data / "attachments" / ".region-0.partial.png", "left by a failed run");
  shot::FakeScreenshotTool tool;  // Escape: exits 0 and writes nothing
  auto result = shot::capture_region(tool, data.path(), -3);
  ASSERT_TRUE(result);
  // The outer result holds success. The inner optional is empty, which is how a cancelled shot is
  // reported.
  EXPECT_FALSE(*result);
  EXPECT_EQ(tolvik::testing::read_file(data / "attachments" / "region-0.png"), "older shot");

  tool.shot = "new shot";
  // The second run replaces the older region-0.png with the 8 bytes of "new shot".
  result = shot::capture_region(tool, data.path(), 0);
  ASSERT_TRUE(result && *result);
  EXPECT_EQ((*result)->size, 8u);
  EXPECT_EQ(tolvik::testing::read_file(data / "attachments" / "region-0.png"), "new shot");
}

// A non-zero exit counts as failure even when the tool wrote an image. The final file is never
// produced, and the partial is left in place.
TEST(CaptureRegion, ToolFailures) {
  TempDir data;
  shot::FakeScreenshotTool tool;
  tool.status = 1;
  tool.shot = "written anyway";
  auto result = shot::capture_region(tool, data.path(), 7);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), tolvik::shared::error::AppError::internal("the system screenshot tool did not exit cleanly"));
  EXPECT_FALSE(fs::exists(data / "attachments" / "region-7.png"));
  EXPECT_TRUE(fs::exists(data / "attachments" / ".region-7.partial.png")) << "a failed run deletes nothing";

  // A tool that cannot be started gives an Internal error whose message adds the system's reason
  // to a fixed prefix.
  tool.start_failure = "No such file or directory";
  result = shot::capture_region(tool, data.path(), 7);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message, "could not start the system screenshot tool: No such file or directory");
  EXPECT_EQ(result.error().code, ErrorCode::Internal);
}

// A plain file named "attachments" blocks creating the directory. That is an Io error, and it
// happens before the tool is ever run.
TEST(CaptureRegion, AttachmentsDirectoryThatCannotBeMade) {
  TempDir data;
  write(data / "attachments", "a file in the way");
  shot::FakeScreenshotTool tool;
  auto result = shot::capture_region(tool, data.path(), 7);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().code, ErrorCode::Io);
  EXPECT_TRUE(tool.runs.empty());
}

// The MIME type comes from the extension regardless of case, and a name with no extension gets an
// empty type. Only images get a preview, and only up to kPreviewLimit bytes inclusive. A symlink
// is described under its own name and path, with the size of the file it points to.
TEST(AttachmentFile, NameSizeTypeAndPreview) {
  TempDir dir;
  const std::string small_png = "\x89PNG small";
  write(dir / "shot.png", small_png);
  write(dir / "PHOTO.JPG", "jpeg bytes");
  write(dir / "big.png", std::string(12 * 1024 * 1024, 'x'));
  write(dir / "edge.png", std::string(shot::kPreviewLimit, 'e'));
  write(dir / "over.png", std::string(shot::kPreviewLimit + 1, 'o'));
  write(dir / "paper.pdf", "%PDF");
  write(dir / "notes", "plain");
  fs::create_symlink(dir / "shot.png", dir / "link.png");
  fs::create_directory(dir / "folder");

  struct Case {
    const char* name;
    const char* mime;
    bool preview;
  };
  const Case cases[] = {
      {"shot.png", "image/png", true},  {"PHOTO.JPG", "image/jpeg", true}, {"big.png", "image/png", false},
      {"edge.png", "image/png", true},  {"over.png", "image/png", false},  {"paper.pdf", "application/pdf", false},
      {"notes", "", false},             {"link.png", "image/png", true},
  };
  for (const auto& c : cases) {
    auto file = shot::attachment_file(dir / c.name);
    ASSERT_TRUE(file) << c.name;
    EXPECT_EQ(file->name, c.name);
    EXPECT_EQ(file->path, (dir / c.name).string());
    EXPECT_EQ(file->size, fs::file_size(dir / c.name)) << c.name;
    EXPECT_EQ(file->mime, c.mime) << c.name;
    EXPECT_EQ(!file->preview_url.empty(), c.preview) << c.name;
  }
  EXPECT_EQ(shot::attachment_file(dir / "PHOTO.JPG")->preview_url, url_of("image/jpeg", "jpeg bytes"))
      << "the file's own bytes, not re-encoded";
  // Directories and missing paths give no description at all.
  EXPECT_FALSE(shot::attachment_file(dir / "folder"));
  EXPECT_FALSE(shot::attachment_file(dir / "missing.png"));
}

// Non-regular paths are filtered out. A list with nothing left emits no event, and a mixed list
// emits one event whose payload is a JSON array of only the regular files.
TEST(CaptureFiles, DropsEmitOnlyRegularFiles) {
  TempDir dir;
  write(dir / "a.txt", "a");
  fs::create_directory(dir / "folder");
  RecordedEvents events;
  const std::vector<fs::path> folder_only{dir / "folder"};
  shot::offer_dropped_files(folder_only, events);
  EXPECT_TRUE(events.all.empty());
  const std::vector<fs::path> mixed{dir / "folder", dir / "a.txt"};
  shot::offer_dropped_files(mixed, events);
  ASSERT_EQ(events.all.size(), 1u);
  EXPECT_EQ(events.all[0].first, "tolvik://capture-files");
  EXPECT_EQ(events.all[0].second, R"([{"path":")" + (dir / "a.txt").string() +
                                      R"(","name":"a.txt","size":1,"mime":"text/plain","preview_url":""}])");
}

// Results keep the dialog's order and skip a path that no longer exists. Every chosen path is
// still added to the allowed sources, including the missing one.
TEST(CaptureFiles, PickedFilesBecomePermittedSources) {
  TempDir dir, data;
  write(dir / "b.txt", "bb");
  write(dir / "a.txt", "a");
  tolvik::attachment::AllowedSources sources;
  shot::FakeFileDialog dialog;
  dialog.chosen = {dir / "b.txt", dir / "gone.txt", dir / "a.txt"};
  auto files = shot::pick_capture_attachments(dialog, sources);
  ASSERT_TRUE(files);
  ASSERT_EQ(files->size(), 2u);
  EXPECT_EQ((*files)[0].name, "b.txt");
  EXPECT_EQ((*files)[1].name, "a.txt");
  EXPECT_EQ(dialog.titles, (std::vector<std::string>{"添加附件"}));
  EXPECT_TRUE(sources.permits(dir / "a.txt", data.path()));
  EXPECT_TRUE(sources.permits(dir / "gone.txt", data.path()));

  // An empty choice is a success with no files, not an error.
  dialog.chosen.clear();
  files = shot::pick_capture_attachments(dialog, sources);
  ASSERT_TRUE(files);
  EXPECT_TRUE(files->empty()) << "a cancelled dialog";

  // A dialog failure is passed on as an Internal error carrying the dialog's own message.
  dialog.failure = "receiving on a closed channel";
  files = shot::pick_capture_attachments(dialog, sources);
  ASSERT_FALSE(files);
  EXPECT_EQ(files.error(), tolvik::shared::error::AppError::internal("receiving on a closed channel"));
}

// Opening is refused for a path that was never dropped or picked (invalid input). An allowed path
// whose file is gone gives not found with the path appended. A region shot inside the data
// directory's attachments folder opens without being allowed first.
TEST(CaptureFiles, OpenOnlyWhatThePersonHandedOver) {
  TempDir dir, data;
  write(dir / "dropped.txt", "d");
  write(dir / "stranger.txt", "s");
  fs::create_directories(data / "attachments");
  write(data / "attachments" / "region-1.png", "png");
  tolvik::attachment::AllowedSources sources;
  const std::vector<fs::path> dropped{dir / "dropped.txt", dir / "deleted.txt"};
  sources.allow(dropped);
  tolvik::attachment::RecordingOpener opener;

  auto refused = shot::open_capture_attachment((dir / "stranger.txt").string(), sources, data.path(), opener);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), tolvik::shared::error::AppError::invalid_input("这个文件不是这次添加的附件，不能打开"));

  const std::string deleted = (dir / "deleted.txt").string();
  auto gone = shot::open_capture_attachment(deleted, sources, data.path(), opener);
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error(), tolvik::shared::error::AppError::not_found("这个附件的文件不在了：" + deleted));

  EXPECT_TRUE(shot::open_capture_attachment((dir / "dropped.txt").string(), sources, data.path(), opener));
  const std::string region = (data / "attachments" / "region-1.png").string();
  EXPECT_TRUE(shot::open_capture_attachment(region, sources, data.path(), opener));
  EXPECT_EQ(opener.opened(), (std::vector<std::string>{(dir / "dropped.txt").string(), region}));

  // The opener's failure text is appended to a fixed message, and the result is an Io error.
  tolvik::attachment::RecordingOpener broken("no application for this type");
  auto failed = shot::open_capture_attachment(region, sources, data.path(), broken);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), tolvik::shared::error::AppError::io("打不开这个附件：no application for this type"));
}

}  // namespace
