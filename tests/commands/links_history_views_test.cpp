/*
 * Covers the link, history and view-preference commands. A mention of another item in a body
 * yields an inferred link seen from both ends, creations and saves appear in list_changes and the
 * per-project timeline, and set_view_pref keeps one row per scope without writing history. The
 * last test drops a table to show how these commands' own SQL failures are answered.
 */
#include <gtest/gtest.h>

#include <set>

#include "commands_support.hpp"
#include "db/state.hpp"

namespace tolvik::commands::testing {
namespace {

class LinkHistoryViewCommands : public ::testing::Test, protected CommandFixture {};

// The body names the target by its item address, and the store infers a mentions link from it with
// no link command.
TEST_F(LinkHistoryViewCommands, MentionsShowFromBothEnds) {
  const std::string target = item("被提到");
  const std::string source = item("提到别人", {{"body", "见 tolvik://item/" + target}});

  auto links = ok("list_links");
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0]["fromId"], source);
  EXPECT_EQ(links[0]["toId"], target);
  EXPECT_EQ(links[0]["kind"], "mentions");
  EXPECT_EQ(links[0]["provenance"], "inferred");

  // list_item_links splits one item's links into outgoing and incoming; each side here equals the
  // whole list or is empty.
  auto from_source = ok("list_item_links", {{"itemId", source}});
  EXPECT_EQ(from_source["outgoing"], links);
  EXPECT_EQ(from_source["incoming"], OrderedJson::array());
  auto from_target = ok("list_item_links", {{"itemId", target}});
  EXPECT_EQ(from_target["outgoing"], OrderedJson::array());
  EXPECT_EQ(from_target["incoming"], links);
}

TEST_F(LinkHistoryViewCommands, ChangesAndTimeline) {
  const std::string p = project("P");
  const std::string r = item("r", {{"projectId", p}});
  item("别处");
  ok("save_item", {{"id", r}, {"saveInput", {{"patch", {{"title", "r2"}}}}}, {"now", "2026-08-05T12:00"}});

  // Four rows: the project's creation, two item creations and one title change; the title change,
  // stamped later, comes first.
  auto changes = ok("list_changes");
  ASSERT_EQ(changes.size(), 4u);
  EXPECT_EQ(changes[0]["targetId"], r);
  EXPECT_EQ(changes[0]["field"], "title");
  EXPECT_EQ(changes[0]["from"], "r");
  EXPECT_EQ(changes[0]["to"], "r2");
  EXPECT_EQ(changes[0]["at"], "2026-08-05T12:00");

  // The timeline for the project holds its own creation plus the creation and title change of its
  // item, three rows, leaving out the item elsewhere.
  auto timeline = ok("list_timeline", {{"projectId", p}});
  std::set<std::string> targets;
  for (const auto& c : timeline) targets.insert(c["targetId"]);
  EXPECT_EQ(targets, (std::set<std::string>{p, r}));
  EXPECT_EQ(timeline.size(), 3u);
  // Unlike list_items, list_timeline has no default and refuses a missing projectId.
  EXPECT_EQ(refused("list_timeline"), "invalid args `projectId` for command `list_timeline`: missing required key projectId");
}

TEST_F(LinkHistoryViewCommands, SetViewPrefUpsertsOneRowPerScope) {
  const std::string p = project("P");
  // A scope with no preference answers null.
  EXPECT_EQ(ok("get_view_pref", {{"scope", p}}), nullptr);

  EXPECT_EQ(ok("set_view_pref", {{"scope", p}, {"sort", "manual"}, {"group", "none"}}), nullptr);
  EXPECT_EQ(ok("set_view_pref", {{"scope", p}, {"sort", "due"}, {"group", "status"}}), nullptr);
  // The second call replaced the first, so one row remains for the scope.
  EXPECT_EQ(scalar("SELECT count(*) FROM view_pref"), 1);
  EXPECT_EQ(ok("get_view_pref", {{"scope", p}}), (OrderedJson{{"scope", p}, {"sort", "due"}, {"group", "status"}}));

  // Any scope text is kept as given; quotes reach the row as data.
  const std::string odd = "x'); DROP TABLE view_pref; --";
  // The scope text with quotes and SQL keywords reaches the row unchanged and reads back by the
  // same text, as do a quoted sort and an empty group.
  EXPECT_EQ(ok("set_view_pref", {{"scope", odd}, {"sort", "\"group\""}, {"group", ""}}), nullptr);
  EXPECT_EQ(ok("get_view_pref", {{"scope", odd}}), (OrderedJson{{"scope", odd}, {"sort", "\"group\""}, {"group", ""}}));
  EXPECT_EQ(scalar("SELECT count(*) FROM view_pref"), 2);
  // Preferences write no history.
  EXPECT_EQ(scalar("SELECT count(*) FROM change"), 1);  // only the project's "created"
}

// Dropping view_pref makes set_view_pref fail with code db, retryable false and the database error
// prefix, while get_view_pref answers null rather than an error.
TEST_F(LinkHistoryViewCommands, TheirOwnStatementsFailAsDatabaseErrors) {
  {
    auto conn = db().conn();
    ASSERT_TRUE(conn->exec("DROP TABLE view_pref"));
  }
  auto failed = error("set_view_pref", {{"scope", "s"}, {"sort", "a"}, {"group", "b"}});
  EXPECT_EQ(failed["code"], "db");
  EXPECT_EQ(failed["retryable"], false);
  EXPECT_TRUE(std::string(failed["message"]).starts_with("数据库出错：")) << failed.dump();
  // The read gives none on any failure.
  EXPECT_EQ(ok("get_view_pref", {{"scope", "s"}}), nullptr);
}

}  // namespace
}  // namespace tolvik::commands::testing
