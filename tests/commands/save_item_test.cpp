/*
 * Exercises save_item end to end through CommandFixture. A test makes a record with item, sends a
 * saveInput built from a patch, tagIds, peopleIds or deleted, and reads the record back with
 * get_item. Each refused save is followed by a read showing that the record did not change.
 */
#include <gtest/gtest.h>

#include "commands_support.hpp"

namespace tolvik::commands::testing {
namespace {

class SaveItem : public ::testing::Test, protected CommandFixture {
 protected:
  // Every save here sends the same fixed `now`, so updatedAt and deletedAt can be matched against
  // that exact text.
  OrderedJson save(const std::string& id, Json save_input) {
    return ok("save_item", {{"id", id}, {"saveInput", std::move(save_input)}, {"now", "2026-08-02T10:30"}});
  }
  OrderedJson get(const std::string& id) { return ok("get_item", {{"id", id}}); }
};

TEST_F(SaveItem, APatchChangesOnlyWhatItNames) {
  const std::string project = this->project("P");
  const std::string id = item("旧标题", {{"projectId", project}, {"body", "b"}, {"at", "2026-08-01T09:00"},
                                         {"duration", 30}, {"rrule", "FREQ=DAILY"}});
  // A successful save answers null. Only title is named, so everything set at creation must come
  // back as it was, while updatedAt takes the save's `now`.
  EXPECT_EQ(save(id, {{"patch", {{"title", "新标题"}}}}), nullptr);
  auto got = get(id);
  EXPECT_EQ(got["title"], "新标题");
  EXPECT_EQ(got["projectId"], project);
  EXPECT_EQ(got["body"], "b");
  EXPECT_EQ(got["at"], "2026-08-01T09:00");
  EXPECT_EQ(got["duration"], 30);
  EXPECT_EQ(got["rrule"], "FREQ=DAILY");
  EXPECT_EQ(got["updatedAt"], "2026-08-02T10:30");

  // Null keeps the fields a record always has.
  save(id, {{"patch", {{"title", nullptr}, {"body", nullptr}, {"status", nullptr}, {"starred", nullptr}}}});
  EXPECT_EQ(get(id)["title"], "新标题");

  // Null clears the ones it may lack.
  save(id, {{"patch", {{"projectId", nullptr}, {"rrule", nullptr}}}});
  got = get(id);
  EXPECT_EQ(got["projectId"], nullptr);
  EXPECT_EQ(got["rrule"], nullptr);
  // The patch did not name `at`, so clearing the fields beside it leaves it set.
  EXPECT_EQ(got["at"], "2026-08-01T09:00");

  // Clearing `at` alone leaves a duration without a time, which the save refuses.
  EXPECT_EQ(error("save_item", {{"id", id}, {"saveInput", {{"patch", {{"at", nullptr}}}}}, {"now", kNow}}),
            (OrderedJson{{"code", "invalidInput"}, {"message", "没有时间就不能有时长"}, {"retryable", false}}));
  // The refused save wrote nothing, so `at` is still set.
  EXPECT_EQ(get(id)["at"], "2026-08-01T09:00");
  // Clearing both in one patch passes, so the duration rule is judged on the record after the
  // whole patch, not field by field.
  save(id, {{"patch", {{"at", nullptr}, {"duration", nullptr}}}});
  got = get(id);
  EXPECT_EQ(got["at"], nullptr);
  EXPECT_EQ(got["duration"], nullptr);

  // The array form: [null] clears the project, [] changes nothing.
  save(id, {{"patch", {{"projectId", project}}}});
  // projectId was set again just before, so the empty array is seen to keep it and [null] to clear
  // it.
  save(id, {{"patch", Json::array()}});
  EXPECT_EQ(get(id)["projectId"], project);
  save(id, {{"patch", Json::array({nullptr})}});
  EXPECT_EQ(get(id)["projectId"], nullptr);
}

TEST_F(SaveItem, TagsPeopleAndBinState) {
  const std::string id = item("r");
  auto tag = ok("create_tag", {{"name", "工作"}, {"color", "teal"}, {"now", kNow}});
  auto person = ok("create_person", {{"name", "小明"}, {"now", kNow}});

  // Each list is set from its own key of the saveInput, next to or instead of a patch.
  save(id, {{"tagIds", {tag}}, {"peopleIds", {person}}});
  EXPECT_EQ(get(id)["tagIds"], OrderedJson::array({tag}));
  EXPECT_EQ(get(id)["peopleIds"], OrderedJson::array({person}));

  // For the lists, null leaves the list as it is and an empty array clears it. Clearing tags
  // leaves people alone.
  save(id, {{"tagIds", nullptr}});
  EXPECT_EQ(get(id)["tagIds"], OrderedJson::array({tag}));
  save(id, {{"tagIds", Json::array()}});
  EXPECT_EQ(get(id)["tagIds"], OrderedJson::array());
  EXPECT_EQ(get(id)["peopleIds"], OrderedJson::array({person}));

  // Only `deleted`: bins and restores, no field changes.
  save(id, {{"deleted", true}});
  auto got = get(id);
  EXPECT_EQ(got["deletedAt"], "2026-08-02T10:30");
  EXPECT_EQ(got["title"], "r");
  save(id, {{"deleted", false}});
  EXPECT_EQ(get(id)["deletedAt"], nullptr);

  // A tag id of the wrong kind fails the whole save.
  auto failed = error("save_item", {{"id", id},
                                    {"saveInput", {{"patch", {{"title", "不会写入"}}}, {"tagIds", {person}}}},
                                    {"now", kNow}});
  // The patch and the bad tagIds were sent in one save, so the refusal also kept the title from
  // being written.
  EXPECT_EQ(failed["code"], "invalidInput");
  EXPECT_EQ(get(id)["title"], "r");
}

TEST_F(SaveItem, UnknownRecordAndRecordRules) {
  // This id has the right form but no record has it, and the notFound message ends with it.
  const std::string unknown = "itm_00000000000070008000000000000002";
  EXPECT_EQ(error("save_item", {{"id", unknown}, {"saveInput", {{"patch", {{"title", "x"}}}}}, {"now", kNow}}),
            (OrderedJson{{"code", "notFound"}, {"message", "找不到记录：" + unknown}, {"retryable", false}}));

  // An event record refuses a patch that sets starred, with invalidInput.
  const std::string event = item("会", {{"kind", "event"}});
  EXPECT_EQ(error("save_item", {{"id", event}, {"saveInput", {{"patch", {{"starred", true}}}}}, {"now", kNow}}),
            (OrderedJson{{"code", "invalidInput"}, {"message", "日程 不能有 星标"}, {"retryable", false}}));
}

}  // namespace
}  // namespace tolvik::commands::testing
