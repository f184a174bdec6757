/*
 * Drives the item commands through the dispatcher as the main window: items are made with the
 * fixture's item shortcut or create_item, read back with get_item and the list commands, then
 * binned, reordered or purged. Several tests copy a file in with add_attachment after allowing its
 * source path, then check the attachments folder, the pending list and console output to see what
 * a purge did to the stored copy. Store errors are compared as whole AppError objects, so code,
 * message wording and retryable are all fixed by the tests.
 */
#include <gtest/gtest.h>

#include "commands_support.hpp"

namespace tolvik::commands::testing {
namespace {

// An empty subclass giving each test a fresh core.
class ItemCommands : public ::testing::Test, protected CommandFixture {};

// Collects the title of each object in a listing, in the order given, so listings can be compared
// as plain text.
std::vector<std::string> titles(const OrderedJson& items) {
  std::vector<std::string> out;
  for (const auto& i : items) out.push_back(i["title"]);
  return out;
}

TEST_F(ItemCommands, CreateThenReadBack) {
  const std::string project = this->project("P");
  // The extra keys are merged into the create input; this call fills every optional field so each
  // can be checked on read-back.
  const std::string id = item("带时间", {{"projectId", project},
                                         {"body", "正文"},
                                         {"at", "2026-08-01T10:00"},
                                         {"duration", 30},
                                         {"reminder", {{"rule", "minutesBefore"}, {"minutes", 15}}}});
  // Ids are the itm_ prefix plus 32 more characters, 36 in all.
  ASSERT_TRUE(id.starts_with("itm_"));
  EXPECT_EQ(id.size(), 36u);

  auto got = ok("get_item", {{"id", id}});
  EXPECT_EQ(got["id"], id);
  EXPECT_EQ(got["projectId"], project);
  EXPECT_EQ(got["kind"], "todo");
  EXPECT_EQ(got["body"], "正文");
  EXPECT_EQ(got["at"], "2026-08-01T10:00");
  EXPECT_EQ(got["duration"], 30);
  EXPECT_EQ(got["reminder"], (OrderedJson{{"rule", "minutesBefore"}, {"minutes", 15}}));
  EXPECT_EQ(got["status"], "open");
  EXPECT_EQ(got["starred"], false);
  EXPECT_EQ(got["createdAt"], kNow);
  EXPECT_EQ(got["deletedAt"], nullptr);

  // A complete minimal input: the inbox, an empty body, no time, at the end.
  const std::string bare = item("最少");
  got = ok("get_item", {{"id", bare}});
  EXPECT_EQ(got["projectId"], nullptr);
  EXPECT_EQ(got["body"], "");
  EXPECT_EQ(got["at"], nullptr);
  EXPECT_EQ(got["rrule"], nullptr);
  EXPECT_EQ(got["reminder"], nullptr);

  // The array form reaches the same store call.
  auto from_array = ok("create_item", {{"item", Json::array({project, "note", "数组"})}, {"now", kNow}});
  got = ok("get_item", {{"id", from_array}});
  EXPECT_EQ(got["kind"], "note");
  EXPECT_EQ(got["projectId"], project);
}

// An absent projectId and a null one both mean the inbox, while list_all_items spans the inbox and
// every project.
TEST_F(ItemCommands, ListItemsWithoutProjectIdOrWithNullListsTheInbox) {
  const std::string project = this->project("P");
  item("收件箱里");
  item("项目里", {{"projectId", project}});

  EXPECT_EQ(titles(ok("list_items")), std::vector<std::string>{"收件箱里"});
  EXPECT_EQ(titles(ok("list_items", {{"projectId", nullptr}})), std::vector<std::string>{"收件箱里"});
  EXPECT_EQ(titles(ok("list_items", {{"projectId", project}})), std::vector<std::string>{"项目里"});
  EXPECT_EQ(titles(ok("list_all_items")), (std::vector<std::string>{"收件箱里", "项目里"}));
}

// A binned item stays readable by id with deletedAt set, but drops out of list_all_items and shows
// in list_trash.
TEST_F(ItemCommands, GetItemOnABinnedRecordAndOnAnUnknownId) {
  const std::string id = item("进了回收站");
  ok("save_item", {{"id", id}, {"saveInput", {{"deleted", true}}}, {"now", kNow}});

  auto got = ok("get_item", {{"id", id}});
  EXPECT_EQ(got["id"], id);
  EXPECT_EQ(got["deletedAt"], kNow);
  EXPECT_TRUE(ok("list_all_items").empty());
  EXPECT_EQ(titles(ok("list_trash")), std::vector<std::string>{"进了回收站"});

  // A well-formed id that no row has answers notFound with retryable false.
  const std::string unknown = "itm_0000000000007000800000000000000a";
  EXPECT_EQ(error("get_item", {{"id", unknown}}),
            (OrderedJson{{"code", "notFound"}, {"message", "找不到记录：" + unknown}, {"retryable", false}}));
}

// Each input decodes cleanly, so these failures come from the store as AppError objects rather
// than refusals: a folder id as projectId fails the prefix check, a duration needs an at, and a
// note may not carry a reminder.
TEST_F(ItemCommands, CreateItemErrorsAreTheStoresOwn) {
  const std::string folder = this->folder("F");
  struct Case {
    Json input;
    std::string code, message;
  };
  const std::vector<Case> cases = {
      {{{"kind", "todo"}, {"title", "x"}, {"projectId", folder}},
       "invalidInput",
       "project_id 只接受 prj_ 开头的 id，收到 " + folder},
      {{{"kind", "todo"}, {"title", "x"}, {"projectId", "prj_00000000000070008000000000000001"}},
       "notFound",
       "找不到项目：prj_00000000000070008000000000000001"},
      {{{"kind", "todo"}, {"title", "x"}, {"at", "明天"}}, "invalidInput", "时间格式不认识：明天"},
      {{{"kind", "todo"}, {"title", "x"}, {"duration", 30}}, "invalidInput", "没有时间就不能有时长"},
      {{{"kind", "note"}, {"title", "x"}, {"reminder", {{"rule", "onDue"}}}}, "invalidInput", "笔记 不能有 提醒"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input.dump());
    EXPECT_EQ(error("create_item", {{"item", c.input}, {"now", kNow}}),
              (OrderedJson{{"code", c.code}, {"message", c.message}, {"retryable", false}}));
  }
  // No case created an item, so each check ran before any write.
  EXPECT_EQ(scalar("SELECT count(*) FROM item"), 0);
}

// The day is passed in as today, so the bands depend only on the inputs: one item timed on that
// day, a daily rule starting earlier, one with no time and one dated the day before.
TEST_F(ItemCommands, TodayCalendarAndOrder) {
  const std::string a = item("早上", {{"at", "2026-08-01T08:00"}});
  const std::string b = item("每天", {{"at", "2026-07-30"}, {"rrule", "FREQ=DAILY"}});
  const std::string c = item("没时间");
  item("昨天", {{"at", "2026-07-31"}});

  auto today = ok("list_today", {{"today", "2026-08-01"}});
  std::vector<std::string> bands;
  for (const auto& row : today) bands.push_back(std::string(row["item"]["title"]) + "/" + std::string(row["band"]));
  // The day-before item is overdue, the timed one is timed, the daily rule is unscheduled, and the
  // item with no time is not listed at all.
  EXPECT_EQ(bands, (std::vector<std::string>{"昨天/overdue", "早上/timed", "每天/unscheduled"}));

  // Both bounds are included; the daily rule yields one date-only occurrence per day, and entries
  // sort by their at text, which puts a date-only value before a timed one on the same day.
  auto calendar = ok("list_calendar", {{"from", "2026-07-31"}, {"to", "2026-08-01"}});
  std::vector<std::string> entries;
  for (const auto& o : calendar) entries.push_back(std::string(o["item"]["title"]) + "@" + std::string(o["at"]));
  EXPECT_EQ(entries, (std::vector<std::string>{"每天@2026-07-31", "昨天@2026-07-31", "每天@2026-08-01",
                                               "早上@2026-08-01T08:00"}));

  // Only three ids are reordered; the unlisted fourth item ends up after them in list_items.
  EXPECT_EQ(ok("reorder_items", {{"orderedIds", {c, a, b}}}), nullptr);
  EXPECT_EQ(titles(ok("list_items")), (std::vector<std::string>{"没时间", "早上", "每天", "昨天"}));
  // Reordering leaves no history row: only the four "created" rows are there.
  EXPECT_EQ(scalar("SELECT count(*) FROM change"), 4);
}

// The copied file must be gone, with its folder, before purge_item answers null.
TEST_F(ItemCommands, PurgeItemDeletesItsFilesBeforeAnswering) {
  const std::string id = item("带附件");
  const auto source = outside("report.pdf");
  write_file(source, "%PDF");
  managed().sources->allow(std::vector<std::filesystem::path>{source});
  auto attachment = ok("add_attachment", {{"itemId", id}, {"sourcePath", source.string()}, {"now", kNow}});
  const std::string rel_path = text("SELECT rel_path FROM attachment");
  ASSERT_TRUE(std::filesystem::exists(attachments() / rel_path));

  EXPECT_EQ(ok("purge_item", {{"id", id}, {"now", kNow}}), nullptr);
  EXPECT_FALSE(std::filesystem::exists(attachments() / rel_path));
  // The copy's folder is removed too, so a purge leaves no empty folder behind.
  EXPECT_FALSE(std::filesystem::exists((attachments() / rel_path).parent_path()));
  // An empty pending list means nothing was left for a retry.
  EXPECT_TRUE(pending().empty());
  EXPECT_EQ(scalar("SELECT count(*) FROM item"), 0);
  EXPECT_EQ(scalar("SELECT count(*) FROM attachment"), 0);
  // Unlike a binned item, a purged one is no longer readable by id.
  EXPECT_EQ(error("get_item", {{"id", id}})["code"], "notFound");
}

// The purge must still succeed when the stored copy cannot be removed, leaving its rel_path
// pending for the next start.
TEST_F(ItemCommands, AFileThatCannotBeDeletedStaysPendingWithoutFailingThePurge) {
  const std::string id = item("带附件");
  const auto source = outside("photo.png");
  write_png(source, 4, 4);
  managed().sources->allow(std::vector<std::filesystem::path>{source});
  ok("add_attachment", {{"itemId", id}, {"sourcePath", source.string()}, {"now", kNow}});
  const std::string rel_path = text("SELECT rel_path FROM attachment");

  // A non-empty directory where the file was: removing it fails even for root.
  const auto stored = attachments() / rel_path;
  // Removing the copy and writing a file beneath its path turns it into a folder that is not
  // empty, so the purge's removal fails.
  std::filesystem::remove(stored);
  write_file(stored / "inside", "x");

  // The purge still answers null and deletes the item row although the file stays.
  EXPECT_EQ(ok("purge_item", {{"id", id}, {"now", kNow}}), nullptr);
  EXPECT_EQ(pending(), std::vector<std::string>{rel_path});
  EXPECT_EQ(scalar("SELECT count(*) FROM item"), 0);
  bool printed = false;
  // The console line on stream 2 must name the rel_path followed by a colon; the reason after it
  // is left open by the substring check.
  for (const auto& [stream, line] : console_lines())
    if (stream == 2 && line.find("attachment file not deleted, will retry at next start: " + rel_path + ": ") !=
                           std::string::npos)
      printed = true;
  // A second purge of the same id then gives the store's not-found message.
  EXPECT_TRUE(printed);

  // Purging an unknown record is the store's not-found error.
  EXPECT_EQ(error("purge_item", {{"id", id}, {"now", kNow}})["message"], "找不到记录：" + id);
}

// A 100 by 50 PNG is stored as an image attachment; get_item and both item listings carry a base64
// PNG data URL as its preview, while list_trash carries null.
TEST_F(ItemCommands, ImagePreviewsRideOnTheListingsButNotOnTheBin) {
  const std::string id = item("带图");
  const auto source = outside("pic.png");
  write_png(source, 100, 50);
  managed().sources->allow(std::vector<std::filesystem::path>{source});
  ok("add_attachment", {{"itemId", id}, {"sourcePath", source.string()}, {"now", kNow}});

  const auto has_preview = [](const OrderedJson& item) {
    // Only the first attachment is checked, and at(0) throws when there is none, which fails the
    // test.
    const auto& url = item["attachments"].at(0)["previewUrl"];
    return url.is_string() && std::string(url).starts_with("data:image/png;base64,");
  };
  EXPECT_TRUE(has_preview(ok("get_item", {{"id", id}})));
  EXPECT_TRUE(has_preview(ok("list_items").at(0)));
  EXPECT_TRUE(has_preview(ok("list_all_items").at(0)));

  // After binning, list_trash gives a null preview while get_item on the same binned item still
  // gives one.
  ok("save_item", {{"id", id}, {"saveInput", {{"deleted", true}}}, {"now", kNow}});
  auto trash = ok("list_trash");
  ASSERT_EQ(trash.size(), 1u);
  EXPECT_EQ(trash[0]["attachments"].at(0)["previewUrl"], nullptr);
  EXPECT_TRUE(has_preview(ok("get_item", {{"id", id}})));
}

}  // namespace
}  // namespace tolvik::commands::testing
