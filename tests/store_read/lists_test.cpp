// Tags, people, links, history, view preferences and attachment paths.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "store/read.hpp"
#include "store_read/fixture_support.hpp"

namespace tolvik::store::read {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::Fixture;

template <class T>
std::vector<std::string> ids_of(const std::vector<T>& rows) {
  std::vector<std::string> ids;
  for (const auto& row : rows) ids.push_back(row.id);
  return ids;
}

TEST(TagsAndPeople, ByNameInByteOrder) {
  Fixture db;
  db.tag("tag_1", "abe", "green");
  db.tag("tag_2", "工作", "teal");
  db.tag("tag_3", "Zed", "purple");
  db.person("psn_1", "小明");
  db.person("psn_2", "bob");
  db.person("psn_3", "Alice");

  auto tags = list_tags(db.conn());
  ASSERT_TRUE(tags);
  ASSERT_EQ(tags->size(), 3u);
  EXPECT_EQ((*tags)[0], (model::Tag{"tag_3", "Zed", model::TagColor::Purple}));
  EXPECT_EQ((*tags)[1], (model::Tag{"tag_1", "abe", model::TagColor::Green}));
  EXPECT_EQ((*tags)[2], (model::Tag{"tag_2", "工作", model::TagColor::Teal}));

  auto people = list_people(db.conn());
  ASSERT_TRUE(people);
  EXPECT_EQ(*people, (std::vector<model::Person>{{"psn_3", "Alice"}, {"psn_2", "bob"}, {"psn_1", "小明"}}));
}

TEST(Links, OldestFirstAndSplitByEnd) {
  Fixture db;
  db.link("lnk_3", "itm_a", "item", "itm_b", "2026-07-03T08:00", "manual");
  db.link("lnk_1", "itm_a", "project", "prj_p", "2026-07-01T08:00");
  db.link("lnk_2", "itm_b", "item", "itm_a", "2026-07-02T08:00");
  db.link("lnk_4", "itm_c", "item", "itm_a", "2026-07-04T08:00");
  db.link("lnk_5", "itm_c", "person", "psn_x", "2026-07-00T08:00");

  auto all = list_links(db.conn());
  ASSERT_TRUE(all);
  EXPECT_THAT(ids_of(*all), ElementsAre("lnk_5", "lnk_1", "lnk_2", "lnk_3", "lnk_4"));
  EXPECT_EQ((*all)[3], (model::ObjectLink{"lnk_3", "item", "itm_a", "item", "itm_b", "mentions",
                                          model::LinkProvenance::Manual, "2026-07-03T08:00"}));

  auto links = list_item_links(db.conn(), "itm_a");
  ASSERT_TRUE(links);
  EXPECT_THAT(ids_of(links->outgoing), ElementsAre("lnk_1", "lnk_3"));
  EXPECT_THAT(ids_of(links->incoming), ElementsAre("lnk_2", "lnk_4"));

  // A project or person target is not a record end.
  auto to_project = list_item_links(db.conn(), "prj_p");
  ASSERT_TRUE(to_project);
  EXPECT_THAT(to_project->incoming, IsEmpty());
  EXPECT_THAT(to_project->outgoing, IsEmpty());

  auto from = links_where(db.conn(), LinkEnd::From, "itm_c");
  ASSERT_TRUE(from);
  EXPECT_THAT(ids_of(*from), ElementsAre("lnk_5", "lnk_4"));

  auto unknown = list_item_links(db.conn(), "itm_unknown");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(*unknown, model::ItemLinks{});
}

TEST(History, NewestFirstAndTheTimelineOfOneProject) {
  Fixture db;
  db.project("prj_p", std::nullopt);
  db.project("prj_q", std::nullopt);
  db.item({.id = "itm_in_p", .project_id = "prj_p"});
  db.item({.id = "itm_in_q", .project_id = "prj_q"});
  db.change("chg_1", "project", "prj_p", "2026-07-01T08:00", "created");
  db.change("chg_2", "item", "itm_in_p", "2026-07-03T08:00");
  db.change("chg_3", "item", "itm_in_q", "2026-07-04T08:00");
  db.change("chg_4", "project", "prj_q", "2026-07-02T08:00");
  db.change("chg_5", "folder", "prj_p", "2026-07-05T08:00");  // another kind with the same id
  db.change("chg_6", "item", "itm_purged", "2026-07-06T08:00", "purged");

  auto all = list_changes(db.conn());
  ASSERT_TRUE(all);
  EXPECT_THAT(ids_of(*all), ElementsAre("chg_6", "chg_5", "chg_3", "chg_2", "chg_4", "chg_1"));
  EXPECT_EQ((*all)[5], (model::Change{"chg_1", "project", "prj_p", "2026-07-01T08:00", "created", std::nullopt,
                                      "chg_1 to"}));

  auto timeline = list_timeline(db.conn(), "prj_p");
  ASSERT_TRUE(timeline);
  EXPECT_THAT(ids_of(*timeline), ElementsAre("chg_2", "chg_1"));

  auto none = list_timeline(db.conn(), "prj_unknown");
  ASSERT_TRUE(none);
  EXPECT_THAT(*none, IsEmpty());
}

TEST(ViewPrefs, StoredChoiceOrNoneOnAnyFailure) {
  Fixture db;
  db.exec("INSERT INTO view_pref (scope, sort, \"group\") VALUES ('prj_p', 'ord', 'kind')");
  EXPECT_EQ(get_view_pref(db.conn(), "prj_p"), (model::ViewPref{"prj_p", "ord", "kind"}));
  EXPECT_EQ(get_view_pref(db.conn(), "prj_none"), std::nullopt);

  // A value of the wrong type cannot be read: no choice, no error.
  db.exec("INSERT INTO view_pref (scope, sort, \"group\") VALUES ('fld_f', X'00', 'kind')");
  EXPECT_EQ(get_view_pref(db.conn(), "fld_f"), std::nullopt);

  db.exec("DROP TABLE view_pref");
  EXPECT_EQ(get_view_pref(db.conn(), "prj_p"), std::nullopt);
}

TEST(AttachmentPaths, PendingBySinceThenPathAndOnePathById) {
  Fixture db;
  db.exec(
      "INSERT INTO attachment_pending_deletion (rel_path, since) VALUES "
      "('b/y', '2026-07-02T00:00:00.000Z'), ('c/z', '2026-07-01T00:00:00.000Z'), "
      "('a/x', '2026-07-02T00:00:00.000Z')");
  auto pending = pending_deletions(db.conn());
  ASSERT_TRUE(pending);
  EXPECT_THAT(*pending, ElementsAre("c/z", "a/x", "b/y"));

  db.item({.id = "itm_1"});
  db.attachment("att_1", "itm_1", "2026-07-01T08:00", "报告.pdf");
  auto path = attachment_rel_path(db.conn(), "att_1");
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, "att_1/报告.pdf");

  auto missing = attachment_rel_path(db.conn(), "att_missing");
  ASSERT_FALSE(missing);
  ASSERT_TRUE(missing.error().is<StoreError::NotFound>());
  EXPECT_EQ(missing.error().message(), "找不到附件：att_missing");
}

}  // namespace
}  // namespace tolvik::store::read
