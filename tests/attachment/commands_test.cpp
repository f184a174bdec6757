/*
 * Tests the attachment commands against a migrated temporary data directory. add_attachment takes
 * a source only if it is a recent drop or lies under the attachments directory, copies it into a
 * folder of its own and then inserts the row through an injected InsertRow. remove_attachment
 * deletes the row and then the file, listing a file it cannot delete as pending. open_attachment
 * hands the stored copy's path to an opener, and attach_previews fills preview URLs for image
 * rows. The Commands fixture supplies item itm_1, an AllowedSources whose clock reads now_, and a
 * console capture that tests inspect after each command.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "attachment/attachment_support.hpp"
#include "commands/attachment_files.hpp"
#include "attachment/copy.hpp"
#include "attachment/previews.hpp"
#include "db/sqlite.hpp"
#include "store/write/attachments.hpp"

namespace tolvik::attachment {
namespace {

using namespace attachment::testing;
using commands::add_attachment;
using commands::InsertRow;
using commands::NewAttachmentRow;
using commands::open_attachment;
using commands::remove_attachment;
using shared::error::AppError;
using shared::error::ErrorCode;
using tolvik::testing::mode_of;

// The store's row writes, in the shape the command bodies take them.
store::StoreResult<std::string> insert_row(db::Connection& conn, const NewAttachmentRow& row) {
  // Spreads a NewAttachmentRow into the store's positional arguments; tests pass it as add's
  // default InsertRow and swap in a lambda only to force a store error.
  return store::write::add_attachment(conn, row.item_id, row.name, row.mime, row.size, row.rel_path, row.now);
}

// The matching adapter for remove_attachment, passed as its row-deleting step.
store::StoreResult<std::string> remove_row(db::Connection& conn, std::string_view id) {
  return store::write::remove_attachment(conn, id);
}

// Mirrors the SELECT in row() column by column, in the same order; the defaulted == lets whole
// rows be compared.
struct Row {
  std::string item_id, name, mime;
  std::int64_t size;
  std::string rel_path, added_at;
  bool operator==(const Row&) const = default;
};

class Commands : public ::testing::Test {
 protected:
  // The clock lambda reads now_ on every call, so a test moves time just by changing now_. itm_1
  // must exist before any add, or the attachment row's foreign key refuses it.
  Commands() : sources_([this] { return now_; }) { fx_.insert_item("itm_1"); }

  // An outside file the person dropped just now.
  std::string dropped(const std::string& name, const Bytes& bytes) {
    // The file goes under outside/, beside the data directory's content rather than under
    // attachments, so only the allow call below makes it acceptable.
    const auto path = fx_.outside(name);
    write_file(path, bytes);
    const std::vector<std::filesystem::path> paths{path};
    // Registers the path as dropped at the current now_; the 600-second window counts from here.
    sources_.allow(paths);
    return path.string();
  }
  std::string dropped(const std::string& name, const std::string& text) {
    return dropped(name, Bytes(text.begin(), text.end()));
  }

  // Every add targets itm_1 with a fixed timestamp, which the stored row's added_at must repeat
  // unchanged.
  std::expected<std::string, AppError> add(const std::string& source, const InsertRow& insert = insert_row) {
    return add_attachment(fx_.db(), fx_.data_dir(), sources_, "itm_1", source, "2026-08-01T10:30", insert);
  }

  Row row(const std::string& id) {
    auto conn = fx_.db().conn();
    auto r = conn->query_one<Row>(
        "SELECT item_id, name, mime, size, rel_path, added_at FROM attachment WHERE id=?1",
        [](db::Statement& s) -> db::DbResult<Row> {
          return Row{s.column_text(0), s.column_text(1), s.column_text(2),
                     s.column_int64(3), s.column_text(4), s.column_text(5)};
        },
        id);
    // An empty Row when the query fails or matches nothing, so a later field assertion fails
    // instead of dereferencing an empty result.
    return r && *r ? **r : Row{};
  }

  std::vector<std::filesystem::path> folders() const {
    std::vector<std::filesystem::path> out;
    // The attachments directory may not exist yet, and directory_iterator would throw on a missing
    // path.
    if (!std::filesystem::exists(fx_.attachments())) return out;
    for (const auto& entry : std::filesystem::directory_iterator(fx_.attachments())) out.push_back(entry.path());
    return out;
  }

  DataDirFixture fx_;
  // Five hours past the clock's epoch; only offsets added later matter.
  AllowedSources::Clock::time_point now_{std::chrono::hours(5)};
  AllowedSources sources_;
  CapturedConsole console_;
  // Shared across calls within a test, so a second attach_previews can find the preview built by
  // the first.
  PreviewCache cache_;
};

// ---- add_attachment ----------------------------------------------------------

TEST_F(Commands, AddCopiesTheFileIntoAFolderOfItsOwnAndInsertsTheRow) {
  // Larger than one copy chunk, so the stream goes round more than once.
  Bytes content(700 * 1024 + 3);
  // A varying byte pattern rather than zeros, so misplaced or dropped bytes change the copy; the
  // extra 3 bytes leave a short tail beyond whole kibibytes.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<std::uint8_t>(i * 7);
  const auto source = dropped("Report.PDF", content);

  auto id = add(source);
  ASSERT_TRUE(id) << id.error().message;
  // Row ids carry the att_ prefix.
  EXPECT_TRUE(id->starts_with("att_"));

  const Row stored = row(*id);
  EXPECT_EQ(stored.item_id, "itm_1");
  EXPECT_EQ(stored.name, "Report.PDF");
  EXPECT_EQ(stored.mime, "application/pdf");
  EXPECT_EQ(stored.size, static_cast<std::int64_t>(content.size()));
  EXPECT_EQ(stored.added_at, "2026-08-01T10:30");

  // *folder id*/*name*, with a folder id of its own.
  const auto slash = stored.rel_path.find('/');
  ASSERT_NE(slash, std::string::npos);
  const std::string folder = stored.rel_path.substr(0, slash);
  EXPECT_EQ(stored.rel_path.substr(slash + 1), "Report.PDF");
  EXPECT_TRUE(folder.starts_with("att_"));
  // The folder name is att_ plus 32 more characters, 36 in all, and it is generated separately
  // from the row id.
  EXPECT_EQ(folder.size(), 36u);
  EXPECT_NE(folder, *id);
  EXPECT_EQ(read_bytes(fx_.attachments() / stored.rel_path), content);
  EXPECT_EQ(read_bytes(source), content);  // the original is left alone
}

TEST_F(Commands, AddStoresTheTypeOfTheFirstTable) {
  // Each name is dropped with one byte of content, except empty.txt, which gets none so that a
  // stored size of 0 is checked too.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"notes", "application/octet-stream"},
      {"png", "image/png"},
      {"archive.tar.gz", "application/octet-stream"},
      {"data.json", "application/octet-stream"},
      {"photo.HEIC", "image/heic"},
      {"empty.txt", "text/plain"},
  };
  for (const auto& [name, mime] : cases) {
    SCOPED_TRACE(name);
    // A new file per case, so every case is a fresh drop within its window.
    auto id = add(dropped(name, name == "empty.txt" ? std::string() : std::string("x")));
    ASSERT_TRUE(id) << id.error().message;
    EXPECT_EQ(row(*id).mime, mime);
    EXPECT_EQ(row(*id).size, name == "empty.txt" ? 0 : 1);
  }
}

// The drop is not used up by the first add, and nothing deduplicates: each add makes its own
// folder, copy and row.
TEST_F(Commands, TheSameFileTwiceGivesTwoRowsTwoFoldersAndTwoCopies) {
  const auto source = dropped("a.txt", std::string("same"));
  auto first = add(source);
  auto second = add(source);
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  EXPECT_NE(row(*first).rel_path, row(*second).rel_path);
  EXPECT_EQ(folders().size(), 2u);
  EXPECT_EQ(fx_.count("attachment"), 2);
}

TEST_F(Commands, AddRefusesPathsThePersonDidNotHandOver) {
  const auto path = fx_.outside("secret.txt");
  write_file(path, std::string("x"));
  // Never passed to allow, so it is neither dropped nor under the attachments directory.
  auto refused = add(path.string());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), AppError::invalid_input("这个文件不是拖进来的，也不是应用自己截的：" + path.string()));

  // A drop counts for 600 seconds.
  const auto source = dropped("late.txt", std::string("x"));
  // Exactly 600 seconds after the drop is already too late, so a drop counts only for less than
  // 600 seconds.
  now_ += std::chrono::seconds(600);
  auto late = add(source);
  ASSERT_FALSE(late);
  EXPECT_EQ(late.error().code, ErrorCode::InvalidInput);

  // Climbing out of the attachments directory is no way round it.
  auto climbed = add((fx_.attachments() / ".." / "tolvik.db").string());
  ASSERT_FALSE(climbed);
  EXPECT_EQ(climbed.error().code, ErrorCode::InvalidInput);
  EXPECT_TRUE(folders().empty());
  EXPECT_EQ(fx_.count("attachment"), 0);
}

TEST_F(Commands, AddRefusesALinkUnderTheAttachmentsDirectoryThatLeadsOutOfIt) {
  const auto secret = fx_.outside("secret.txt");
  write_file(secret, std::string("private"));
  std::filesystem::create_directories(fx_.attachments() / "att_own");
  write_file(fx_.attachments() / "att_own" / "own.txt", std::string("ours"));
  // Three links inside attachments that lead out: to a file, to the outside folder, and to an
  // absolute system directory.
  std::filesystem::create_symlink(secret, fx_.attachments() / "to-file");
  std::filesystem::create_directory_symlink(secret.parent_path(), fx_.attachments() / "to-folder");
  std::filesystem::create_directory_symlink("/etc", fx_.attachments() / "etc");

  for (const auto& via : {fx_.attachments() / "to-file", fx_.attachments() / "to-folder" / "secret.txt",
                          fx_.attachments() / "etc" / "passwd"}) {
    SCOPED_TRACE(via.string());
    auto refused = add(via.string());
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), AppError::invalid_input("这个文件不是拖进来的，也不是应用自己截的：" + via.string()));
  }
  EXPECT_EQ(fx_.count("attachment"), 0);

  // A link that stays inside names one of our own files.
  std::filesystem::create_symlink(fx_.attachments() / "att_own" / "own.txt", fx_.attachments() / "to-own");
  auto inside = add((fx_.attachments() / "to-own").string());
  ASSERT_TRUE(inside) << inside.error().message;
  EXPECT_EQ(read_bytes(fx_.attachments() / row(*inside).rel_path), Bytes({'o', 'u', 'r', 's'}));
}

TEST_F(Commands, ACopyIsReadableByItsOwnerOnlyWhateverTheSourceAndTheUmask) {
  const auto source = dropped("open.txt", std::string("x"));
  std::filesystem::permissions(source, std::filesystem::perms(0644));
  // umask is process-wide, so it is put back straight after the add; with umask 0 and a 0644
  // source, the 0600 and 0700 modes checked below come from the command itself.
  const mode_t previous = ::umask(0);
  auto id = add(source);
  ::umask(previous);
  ASSERT_TRUE(id) << id.error().message;
  const auto copy = fx_.attachments() / row(*id).rel_path;
  EXPECT_EQ(mode_of(copy), 0600);
  EXPECT_EQ(mode_of(copy.parent_path()), 0700);
  EXPECT_EQ(mode_of(fx_.attachments()), 0700);
}

TEST_F(Commands, AddTakesARegionScreenshotWithoutADrop) {
  // Lies directly under attachments and is never allowed; it is accepted anyway, and the copy
  // keeps its file name.
  const auto shot = fx_.attachments() / "region-1754000000000.png";
  write_file(shot, solid_image(4, 4, {1, 2, 3}, "png"));
  auto id = add(shot.string());
  ASSERT_TRUE(id) << id.error().message;
  EXPECT_EQ(row(*id).mime, "image/png");
  EXPECT_TRUE(row(*id).rel_path.ends_with("/region-1754000000000.png"));
  EXPECT_TRUE(std::filesystem::exists(shot));  // copied, not moved
}

TEST_F(Commands, AddRefusesAPathWithoutAFileName) {
  // outside("") ends in a separator, so appending "." or ".." gives a path whose last part is a
  // dot, and "/" has no file name at all.
  const auto dir = fx_.outside("");
  for (const std::string& source : {dir.string() + ".", dir.string() + "..", std::string("/")}) {
    SCOPED_TRACE(source);
    const std::vector<std::filesystem::path> paths{source};
    // Allowed first, so the refusal comes from the file-name check rather than from the source
    // check.
    sources_.allow(paths);
    auto refused = add(source);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), AppError::invalid_input("这个路径没有文件名：" + source));
  }
  EXPECT_TRUE(folders().empty());
}

TEST_F(Commands, AddReportsASourceThatCannotBeRead) {
  const auto missing = fx_.outside("gone.pdf");
  // Both are allowed before either exists; adir is made only later, so the first add fails reading
  // a missing file and the second fails reading a directory.
  const std::vector<std::filesystem::path> paths{missing, fx_.outside("adir")};
  sources_.allow(paths);
  auto gone = add(missing.string());
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error(), AppError::io("读不到 " + missing.string() + "：No such file or directory"));

  std::filesystem::create_directories(fx_.outside("adir"));
  auto directory = add(fx_.outside("adir").string());
  ASSERT_FALSE(directory);
  EXPECT_EQ(directory.error(), AppError::io("读不到 " + fx_.outside("adir").string() + "：Is a directory"));
  EXPECT_TRUE(folders().empty());  // nothing was made for either
}

TEST_F(Commands, AddReportsAnAttachmentsFolderThatCannotBeMade) {
  // A regular file at the attachments path makes creating that directory fail with ENOTDIR before
  // anything is copied.
  write_file(fx_.attachments(), std::string("a file where the directory should be"));
  auto failed = add(dropped("a.txt", std::string("x")));
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), AppError::io("建不了附件目录：Not a directory"));
}

TEST_F(Commands, WhenTheRowInsertFailsTheCopyStays) {
  const auto source = dropped("a.txt", std::string("x"));
  // A record id that names no record: the foreign key refuses the row.
  auto failed = add_attachment(fx_.db(), fx_.data_dir(), sources_, "itm_missing", source, "2026-08-01T10:30",
                               insert_row);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().code, ErrorCode::Db);
  EXPECT_FALSE(failed.error().retryable);
  EXPECT_EQ(fx_.count("attachment"), 0);
  ASSERT_EQ(folders().size(), 1u);
  EXPECT_EQ(read_bytes(folders()[0] / "a.txt"), (Bytes{'x'}));

  // Any store error travels through the common mapping.
  auto refused = add(source, [](db::Connection&, const NewAttachmentRow&) -> store::StoreResult<std::string> {
    return std::unexpected(store::StoreError::WrongPrefix{"prj_1", "item_id", "itm_"});
  });
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), AppError::invalid_input("item_id 只接受 itm_ 开头的 id，收到 prj_1"));
}

TEST_F(Commands, CopyReportsAFileThatCannotBeWritten) {
  const auto source = fx_.outside("a.txt");
  write_file(source, std::string("x"));
  std::filesystem::create_directories(fx_.data_dir() / "dest" / "a.txt");  // a directory in the way
  // Calls the copy step directly; a directory where the target file should go fails at the Write
  // stage with is_a_directory.
  auto copied = copy_into_folder(source, fx_.data_dir() / "dest", "a.txt");
  ASSERT_FALSE(copied);
  EXPECT_EQ(copied.error().stage, CopyFailure::Stage::Write);
  EXPECT_EQ(copied.error().error, std::errc::is_a_directory);
}

// ---- remove_attachment -------------------------------------------------------

TEST_F(Commands, RemoveDeletesTheRowTheFileAndItsFolder) {
  auto id = add(dropped("a.txt", std::string("x")));
  ASSERT_TRUE(id);
  // Row, file and folder all go, and nothing is left pending.
  ASSERT_TRUE(remove_attachment(fx_.db(), fx_.data_dir(), *id, remove_row));
  EXPECT_EQ(fx_.count("attachment"), 0);
  EXPECT_TRUE(fx_.pending().empty());
  EXPECT_TRUE(folders().empty());
}

TEST_F(Commands, RemovingAnAttachmentWhoseFileIsGoneSucceeds) {
  auto id = add(dropped("a.txt", std::string("x")));
  ASSERT_TRUE(id);
  // A file that is already missing counts as deleted: no pending entry and no console line.
  std::filesystem::remove_all(fx_.attachments());
  ASSERT_TRUE(remove_attachment(fx_.db(), fx_.data_dir(), *id, remove_row));
  EXPECT_TRUE(fx_.pending().empty());
  EXPECT_TRUE(console_.lines.empty());
}

TEST_F(Commands, AFileThatCannotBeDeletedStaysListedAndIsNoError) {
  // Written directly so that rel_path can point at a directory with content, which a plain file
  // delete cannot remove.
  fx_.insert_attachment("att_row", "itm_1", "a.txt", "text/plain", "att_dir/a.txt");
  write_file(fx_.attachments() / "att_dir/a.txt/inner", std::string("x"));
  ASSERT_TRUE(remove_attachment(fx_.db(), fx_.data_dir(), "att_row", remove_row));
  // The row is gone and the command succeeds, but the path stays listed for the next start and one
  // line reports why.
  EXPECT_EQ(fx_.pending(), (std::vector<std::string>{"att_dir/a.txt"}));
  ASSERT_EQ(console_.lines.size(), 1u);
  EXPECT_EQ(console_.lines[0].second,
            "[tolvik] attachment file not deleted, will retry at next start: att_dir/a.txt: Directory not empty");
}

TEST_F(Commands, RemovingAnUnknownIdIsNotFound) {
  // The row lookup fails before any file is touched.
  auto missing = remove_attachment(fx_.db(), fx_.data_dir(), "att_nope", remove_row);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), AppError::not_found("找不到附件：att_nope"));
}

// ---- open_attachment ---------------------------------------------------------

TEST_F(Commands, OpenHandsTheStoredCopyToTheOpener) {
  // A non-ASCII name; the opener receives the absolute path attachments/rel_path.
  auto id = add(dropped("报告.pdf", std::string("x")));
  ASSERT_TRUE(id);
  RecordingOpener opener;
  ASSERT_TRUE(open_attachment(fx_.db(), fx_.data_dir(), *id, opener));
  EXPECT_EQ(opener.opened(), (std::vector<std::string>{(fx_.attachments() / row(*id).rel_path).string()}));
}

TEST_F(Commands, OpeningAFileDeletedBehindTheAppsBackIsNotFound) {
  auto id = add(dropped("a.pdf", std::string("x")));
  ASSERT_TRUE(id);
  const auto file = fx_.attachments() / row(*id).rel_path;
  // The row stays but its file goes, so open checks the file before calling the opener, which is
  // never reached.
  std::filesystem::remove(file);
  RecordingOpener opener;
  auto opened = open_attachment(fx_.db(), fx_.data_dir(), *id, opener);
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error(), AppError::not_found("这个附件的文件不在了：" + file.string()));
  EXPECT_TRUE(opener.opened().empty());
}

TEST_F(Commands, OpenReportsAnUnknownIdAndAFailingOpener) {
  RecordingOpener opener;
  auto missing = open_attachment(fx_.db(), fx_.data_dir(), "att_nope", opener);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), AppError::not_found("找不到附件：att_nope"));

  auto id = add(dropped("a.pdf", std::string("x")));
  ASSERT_TRUE(id);
  // A RecordingOpener built with a message fails with it, and open wraps that text into an I/O
  // error.
  RecordingOpener failing("no application is registered for this type");
  auto refused = open_attachment(fx_.db(), fx_.data_dir(), *id, failing);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), AppError::io("打不开这个附件：no application is registered for this type"));
}

TEST(SystemOpener, ReportsAPathItCannotTurnIntoAUri) {
  SystemOpener opener;
  // A relative path cannot become a file URI; the error text must contain the path.
  auto opened = opener.open("relative/a.pdf");
  ASSERT_FALSE(opened);
  EXPECT_NE(opened.error().find("relative/a.pdf"), std::string::npos);
}

// ---- attach_previews ---------------------------------------------------------

TEST_F(Commands, PreviewsAreFilledForImagesOnly) {
  // A 100×50 image; the PDF and the missing PNG get no preview, and neither does a HEIC name, even
  // though its bytes are PNG.
  auto png = add(dropped("wide.png", solid_image(100, 50, {0, 0, 255}, "png")));
  auto pdf = add(dropped("doc.pdf", std::string("%PDF")));
  auto heic = add(dropped("photo.heic", solid_image(10, 10, {0, 0, 255}, "png")));
  auto gone = add(dropped("gone.png", solid_image(10, 10, {0, 0, 255}, "png")));
  ASSERT_TRUE(png && pdf && heic && gone);
  std::filesystem::remove(fx_.attachments() / row(*gone).rel_path);

  auto attachment = [&](const std::string& id) {
    const Row r = row(id);
    // Built from the stored row with preview_url empty, as a listing would pass it in.
    return model::Attachment{id, r.item_id, r.name, r.mime, r.size, std::nullopt, r.added_at};
  };
  model::Item first;
  first.id = "itm_1";
  first.title = "t";
  first.attachments = {attachment(*png), attachment(*pdf)};
  model::Item second = first;
  second.attachments = {attachment(*heic), attachment(*gone),
                        // An image whose row has gone meanwhile.
                        model::Attachment{"att_norow", "itm_1", "x.png", "image/png", 1, std::nullopt, "t"}};
  std::vector<model::Item> items = {first, second};

  // Without a cache argument here; the later test passes cache_ explicitly.
  attach_previews(fx_.db(), fx_.data_dir(), items);

  ASSERT_TRUE(items[0].attachments[0].preview_url);
  const auto image = decode_png_url(*items[0].attachments[0].preview_url);
  ASSERT_TRUE(image);
  // 100×50 becomes 400×200: the aspect ratio is kept and the longer side reaches 400; the 10×10
  // image below becomes 400×400.
  EXPECT_EQ(image->width, 400);
  EXPECT_EQ(image->height, 200);
  EXPECT_FALSE(items[0].attachments[1].preview_url);
  for (const auto& a : items[1].attachments) EXPECT_FALSE(a.preview_url) << a.name;

  // Nothing else about the records changes.
  items[0].attachments[0].preview_url.reset();
  EXPECT_EQ(items[0], first);
  EXPECT_EQ(items[1], second);
}

// A preview is built once per version of its file: the same name, size and
// modification time give the kept one, a file written anew is built again.
TEST_F(Commands, PreviewsAreKeptUntilTheirFileChanges) {
  auto png = add(dropped("photo.png", solid_image(100, 50, {0, 0, 255}, "png")));
  ASSERT_TRUE(png);
  const auto file = fx_.attachments() / row(*png).rel_path;
  const Row r = row(*png);
  auto list = [&] {
    model::Item item;
    item.id = "itm_1";
    item.attachments = {model::Attachment{*png, r.item_id, r.name, r.mime, r.size, std::nullopt, r.added_at}};
    std::vector<model::Item> items = {item};
    attach_previews(fx_.db(), fx_.data_dir(), items, {}, cache_);
    return items[0].attachments[0].preview_url.value_or("");
  };
  const std::string first = list();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(cache_.size(), 1u);

  // Another image grown to the same size, with the old modification time put back.
  const auto written = std::filesystem::last_write_time(file);
  // pad_png grows a different 10×10 image to exactly the old size; with the old modification time
  // put back, name, size and time all match the cached preview.
  write_file(file, pad_png(solid_image(10, 10, {255, 0, 0}, "png"), std::filesystem::file_size(file)));
  std::filesystem::last_write_time(file, written);
  EXPECT_EQ(list(), first);

  // One second newer changes only the time, so the preview is rebuilt from the new pixels; the old
  // entry stays, giving two.
  std::filesystem::last_write_time(file, written + std::chrono::seconds(1));
  const std::string rebuilt = list();
  EXPECT_NE(rebuilt, first);
  const auto image = decode_png_url(rebuilt);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 400);
  EXPECT_EQ(image->height, 400);
  EXPECT_EQ(cache_.size(), 2u);
}

TEST(PreviewCacheBound, DropsTheLeastRecentlyUsedBeyondItsEntries) {
  DataDirFixture fx;
  // Bounded to two entries; the third thumbnail still succeeds and an older entry is dropped,
  // leaving two.
  PreviewCache cache(2);
  std::vector<std::filesystem::path> files;
  for (const char* name : {"a.png", "b.png", "c.png"}) {
    files.push_back(fx.outside(name));
    write_file(files.back(), solid_image(4, 4, {0, 0, 255}, "png"));
  }
  // Each file gets its own entry, keyed by path and name, with no extra options.
  for (const auto& f : files) EXPECT_TRUE(cache.thumbnail(f, f.filename(), {}));
  EXPECT_EQ(cache.size(), 2u);
}

}  // namespace
}  // namespace tolvik::attachment
