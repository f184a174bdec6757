/*
 * Drives the attachment commands through the dispatcher: add_attachment copies an allowed outside
 * file into a folder of its own under the attachments directory and records a row,
 * remove_attachment deletes row, file and folder, and opening hands the stored copy to an opener.
 * A source counts as allowed only after managed().sources->allow has listed it, which dropped()
 * does for each file it writes. open_attachment_with takes the opener as an argument, so a
 * RecordingOpener can note what was opened or fail with a given message.
 */
#include <gtest/gtest.h>

#include "attachment/opener.hpp"
#include "commands/attachments.hpp"
#include "commands_support.hpp"

namespace tolvik::commands::testing {
namespace {

class AttachmentCommands : public ::testing::Test, protected CommandFixture {
 protected:
  // An outside file the person just dropped.
  std::filesystem::path dropped(const std::string& name, const std::string& content) {
    const auto path = outside(name);
    write_file(path, content);
    managed().sources->allow(std::vector<std::filesystem::path>{path});
    return path;
  }
  OrderedJson add(const std::string& item_id, const std::filesystem::path& source) {
    return call_add(item_id, source.string());
  }
  OrderedJson call_add(const std::string& item_id, const std::string& source) {
    return ok("add_attachment", {{"itemId", item_id}, {"sourcePath", source}, {"now", kNow}});
  }
};

TEST_F(AttachmentCommands, AddCopiesTheFileAndListsIt) {
  const std::string id = item("r");
  const auto source = dropped("Report.PDF", "%PDF-1.4 hello");
  auto attachment = add(id, source);
  ASSERT_TRUE(attachment.is_string());
  EXPECT_TRUE(std::string(attachment).starts_with("att_"));

  auto listed = ok("get_item", {{"id", id}})["attachments"];
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]["id"], attachment);
  EXPECT_EQ(listed[0]["name"], "Report.PDF");
  EXPECT_EQ(listed[0]["mime"], "application/pdf");
  // 14 is the byte length of "%PDF-1.4 hello"; the MIME type follows the extension despite its
  // upper case, and a PDF gets no preview URL.
  EXPECT_EQ(listed[0]["size"], 14);
  EXPECT_EQ(listed[0]["previewUrl"], nullptr);
  EXPECT_EQ(listed[0]["addedAt"], kNow);

  // The copy lies in a folder of its own, named by another "att_" id.
  const std::string rel_path = text("SELECT rel_path FROM attachment");
  const auto folder = rel_path.substr(0, rel_path.find('/'));
  EXPECT_TRUE(folder.starts_with("att_"));
  EXPECT_NE(folder, std::string(attachment));
  // The copy keeps the source's own file name inside that folder.
  EXPECT_EQ(rel_path, folder + "/Report.PDF");
  EXPECT_EQ(tolvik::testing::read_file(attachments() / rel_path), "%PDF-1.4 hello");

  // The same file twice: two rows, two copies.
  auto second = add(id, source);
  EXPECT_NE(second, attachment);
  // Distinct rel_path values show each add made a fresh folder.
  EXPECT_EQ(scalar("SELECT count(DISTINCT rel_path) FROM attachment"), 2);
}

TEST_F(AttachmentCommands, AddRefusals) {
  const std::string id = item("r");
  const auto not_dropped = outside("secret.txt");
  write_file(not_dropped, "x");
  const auto missing = dropped("gone.txt", "x");
  std::filesystem::remove(missing);
  // Allowing "/" lets that case pass the source check, so its refusal comes from the missing file
  // name.
  managed().sources->allow(std::vector<std::filesystem::path>{"/"});
  struct Case {
    std::string source;
    std::string code, message_start;
  };
  const std::vector<Case> cases = {
      {not_dropped.string(), "invalidInput", "这个文件不是拖进来的，也不是应用自己截的：" + not_dropped.string()},
      {"/", "invalidInput", "这个路径没有文件名：/"},
      {missing.string(), "io", "读不到 " + missing.string() + "："},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    auto failed = error("add_attachment", {{"itemId", id}, {"sourcePath", c.source}, {"now", kNow}});
    EXPECT_EQ(failed["code"], c.code);
    EXPECT_TRUE(std::string(failed["message"]).starts_with(c.message_start)) << failed.dump();
    EXPECT_EQ(failed["retryable"], false);
  }
  EXPECT_EQ(scalar("SELECT count(*) FROM attachment"), 0);
  // No row was written and no copy is left: the attachments directory is absent or empty.
  EXPECT_FALSE(std::filesystem::exists(attachments()) && !std::filesystem::is_empty(attachments()));
}

TEST_F(AttachmentCommands, ACopyWhoseRowIsRefusedStays) {
  const auto source = dropped("a.txt", "abc");
  auto wrong_kind = error("add_attachment", {{"itemId", "prj_1"}, {"sourcePath", source.string()}, {"now", kNow}});
  EXPECT_EQ(wrong_kind, (OrderedJson{{"code", "invalidInput"},
                                     {"message", "item_id 只接受 itm_ 开头的 id，收到 prj_1"},
                                     {"retryable", false}}));
  // A well-formed item id with no item behind it fails in the database, as code db.
  auto no_record = error("add_attachment", {{"itemId", "itm_00000000000070008000000000000005"},
                                            {"sourcePath", source.string()},
                                            {"now", kNow}});
  EXPECT_EQ(no_record["code"], "db");
  EXPECT_EQ(no_record["retryable"], false);

  EXPECT_EQ(scalar("SELECT count(*) FROM attachment"), 0);
  std::size_t copies = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(attachments()))
    if (entry.is_regular_file()) ++copies;
  // Both failed calls left a copy: the file is copied before the row is checked, and a refused row
  // does not remove it.
  EXPECT_EQ(copies, 2u);
}

TEST_F(AttachmentCommands, RemoveDeletesTheRowAndTheFile) {
  const std::string id = item("r");
  auto attachment = add(id, dropped("a.txt", "abc"));
  const std::string rel_path = text("SELECT rel_path FROM attachment");

  EXPECT_EQ(ok("remove_attachment", {{"id", attachment}}), nullptr);
  EXPECT_FALSE(std::filesystem::exists(attachments() / rel_path));
  // The att_ folder that held the copy is removed as well, and nothing is left queued for a later
  // sweep.
  EXPECT_FALSE(std::filesystem::exists((attachments() / rel_path).parent_path()));
  EXPECT_TRUE(pending().empty());
  EXPECT_EQ(ok("get_item", {{"id", id}})["attachments"], OrderedJson::array());

  EXPECT_EQ(error("remove_attachment", {{"id", attachment}}),
            (OrderedJson{{"code", "notFound"}, {"message", "找不到附件：" + std::string(attachment)},
                         {"retryable", false}}));

  // A file already gone behind the app's back: still a success, nothing left queued.
  auto again = add(id, dropped("b.txt", "b"));
  // The folder is deleted by hand first; removal still succeeds and queues nothing.
  std::filesystem::remove_all((attachments() / text("SELECT rel_path FROM attachment")).parent_path());
  EXPECT_EQ(ok("remove_attachment", {{"id", again}}), nullptr);
  EXPECT_TRUE(pending().empty());
}

TEST_F(AttachmentCommands, OpenHandsTheStoredCopyToTheOpener) {
  const std::string id = item("r");
  auto attachment = std::string(add(id, dropped("a.txt", "abc")));
  const auto stored = attachments() / text("SELECT rel_path FROM attachment");

  attachment::RecordingOpener opener;
  ASSERT_TRUE(open_attachment_with(managed(), opener, attachment));
  // The opener receives the absolute path of the stored copy, not the original source.
  EXPECT_EQ(opener.opened(), std::vector<std::string>{stored.string()});

  attachment::RecordingOpener failing("no application for text/plain");
  auto failed = open_attachment_with(managed(), failing, attachment);
  ASSERT_FALSE(failed);
  // The opener's own message is kept after the io error's prefix.
  EXPECT_EQ(failed.error(), AppError::io("打不开这个附件：no application for text/plain"));

  std::filesystem::remove(stored);
  failed = open_attachment_with(managed(), opener, attachment);
  ASSERT_FALSE(failed);
  // With the copy gone the error is not_found and names the stored path.
  EXPECT_EQ(failed.error(), AppError::not_found("这个附件的文件不在了：" + stored.string()));
  // Through the bridge too: the missing file is found out before any opener runs.
  EXPECT_EQ(error("open_attachment", {{"id", attachment}})["message"], "这个附件的文件不在了：" + stored.string());

  const std::string unknown = "att_00000000000070008000000000000006";
  EXPECT_EQ(error("open_attachment", {{"id", unknown}}),
            (OrderedJson{{"code", "notFound"}, {"message", "找不到附件：" + unknown}, {"retryable", false}}));
  // Still one: the call made after the copy was removed never reached this opener.
  EXPECT_EQ(opener.opened().size(), 1u);
  // A call that gives path instead of id is refused at argument parsing, before any command runs.
  EXPECT_EQ(refused("open_attachment", {{"path", stored.string()}}),
            "invalid args `id` for command `open_attachment`: missing required key id");
}

}  // namespace
}  // namespace tolvik::commands::testing
