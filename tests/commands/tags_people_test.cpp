/*
 * Drives the tag and person commands through CommandFixture. Create answers an id with its kind's
 * prefix, the list commands show what exists, and rename and delete answer null. The row count of
 * the change table, read with scalar, shows that renames and deletes leave no history. A record
 * tied to a tag and a person stays, out of the bin, once both are deleted; it loses only the ties
 * and the mention link. Unknown ids fail as notFound.
 */
#include <gtest/gtest.h>

#include "commands_support.hpp"

namespace tolvik::commands::testing {
namespace {

class TagAndPersonCommands : public ::testing::Test, protected CommandFixture {};

TEST_F(TagAndPersonCommands, CreateListRenameDelete) {
  auto tag = ok("create_tag", {{"name", "工作"}, {"color", "orange"}, {"now", kNow}});
  ASSERT_TRUE(std::string(tag).starts_with("tag_"));
  auto person = ok("create_person", {{"name", "小名"}, {"now", kNow}});
  ASSERT_TRUE(std::string(person).starts_with("psn_"));
  EXPECT_EQ(ok("list_tags"), OrderedJson::array({{{"id", tag}, {"name", "工作"}, {"color", "orange"}}}));
  EXPECT_EQ(ok("list_people"), OrderedJson::array({{{"id", person}, {"name", "小名"}}}));

  // The body mentions the person by link, which gives list_links something to lose when the person
  // is deleted.
  const std::string id = item("r", {{"body", "见 tolvik://person/" + std::string(person)}});
  ok("save_item", {{"id", id}, {"saveInput", {{"tagIds", {tag}}, {"peopleIds", {person}}}}, {"now", kNow}});
  // This count is taken after the save, so only the renames and deletes below are measured against
  // it.
  const auto changes = scalar("SELECT count(*) FROM change");

  // Neither renaming nor deleting takes `now` or leaves a history row; a
  // `now` sent anyway is an unknown key and ignored.
  EXPECT_EQ(ok("rename_tag", {{"id", tag}, {"name", "事务"}}), nullptr);
  EXPECT_EQ(ok("rename_person", {{"id", person}, {"name", "小明"}, {"now", kNow}}), nullptr);
  EXPECT_EQ(ok("list_tags")[0]["name"], "事务");
  EXPECT_EQ(ok("list_people")[0]["name"], "小明");
  EXPECT_EQ(scalar("SELECT count(*) FROM change"), changes);

  EXPECT_EQ(ok("delete_tag", {{"id", tag}}), nullptr);
  EXPECT_EQ(ok("delete_person", {{"id", person}}), nullptr);
  EXPECT_EQ(ok("list_tags"), OrderedJson::array());
  EXPECT_EQ(ok("list_people"), OrderedJson::array());
  // Deleting the tag and the person empties the record's lists but leaves the record itself out of
  // the bin.
  auto got = ok("get_item", {{"id", id}});
  EXPECT_EQ(got["tagIds"], OrderedJson::array());
  EXPECT_EQ(got["peopleIds"], OrderedJson::array());
  EXPECT_EQ(got["deletedAt"], nullptr);
  EXPECT_EQ(ok("list_links"), OrderedJson::array());  // the mention went with the person
  EXPECT_EQ(scalar("SELECT count(*) FROM change"), changes);
}

TEST_F(TagAndPersonCommands, UnknownIdsAreNotFound) {
  const std::string tag = "tag_00000000000070008000000000000004";
  const std::string person = "psn_00000000000070008000000000000004";
  struct Case {
    std::string command;
    Json args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"rename_tag", {{"id", tag}, {"name", "x"}}, "找不到标签：" + tag},
      {"delete_tag", {{"id", tag}}, "找不到标签：" + tag},
      {"rename_person", {{"id", person}, {"name", "x"}}, "找不到人：" + person},
      {"delete_person", {{"id", person}}, "找不到人：" + person},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(error(c.command, c.args),
              (OrderedJson{{"code", "notFound"}, {"message", c.message}, {"retryable", false}}));
  }
  // A missing required argument goes through refused as plain text that names the key and the
  // command, not as a notFound object.
  EXPECT_EQ(refused("rename_tag", {{"id", tag}}), "invalid args `name` for command `rename_tag`: missing required key name");
}

}  // namespace
}  // namespace tolvik::commands::testing
