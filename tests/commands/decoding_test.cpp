// Calls refused before the command runs: plain texts naming the argument key
// and the command, with nothing read or written.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "commands_support.hpp"
#include "startup/core_start.hpp"
#include "support/temp_dir.hpp"
#include "db/state.hpp"

namespace tolvik::commands::testing {
namespace {

// An empty subclass: every test starts on a fresh data directory through CommandFixture.
class Decoding : public ::testing::Test, protected CommandFixture {};

// One item is made first so the save_item cases have a real id; its creation is the single change
// row checked at the end.
TEST_F(Decoding, RefusalsNameTheKeyAndTheCommand) {
  const std::string id = item("r");
  struct Case {
    std::string command;
    Json args;
    std::string text;
  };
  // Every expected text reads "invalid args `key` for command `name`: reason", and for structured
  // arguments such as item or saveInput the reason nests the field path; the cases cover a missing
  // key, null where a string is needed, a word outside its set, a fractional or string number for
  // an integer, a short array form and a wrong element type in a list.
  const std::vector<Case> cases = {
      {"create_item", {{"now", kNow}}, "invalid args `item` for command `create_item`: missing required key item"},
      {"create_item",
       {{"item", {{"kind", "todo"}, {"title", "x"}, {"body", nullptr}}}, {"now", kNow}},
       "invalid args `item` for command `create_item`: `body`: expected a string, got null"},
      {"create_item",
       {{"item", {{"kind", "task"}, {"title", "x"}}}, {"now", kNow}},
       "invalid args `item` for command `create_item`: `kind`: expected one of \"todo\", \"note\", \"event\""},
      {"create_item",
       {{"item", {{"kind", "todo"}, {"title", "x"}, {"duration", 30.5}}}, {"now", kNow}},
       "invalid args `item` for command `create_item`: `duration`: expected an integer, got a fractional number"},
      {"create_item",
       {{"item", {{"kind", "todo"}, {"title", "x"}, {"duration", "30"}}}, {"now", kNow}},
       "invalid args `item` for command `create_item`: `duration`: expected an integer, got string"},
      {"create_item",
       {{"item", Json::array({nullptr, "todo"})}, {"now", kNow}},
       "invalid args `item` for command `create_item`: NewItemInput as an array needs at least 3 elements, got 2"},
      {"create_item", {{"item", {{"kind", "todo"}, {"title", "x"}}}},
       "invalid args `now` for command `create_item`: missing required key now"},
      {"save_item",
       {{"id", id}, {"saveInput", {{"patch", {{"status", "finished"}}}}}, {"now", kNow}},
       "invalid args `saveInput` for command `save_item`: `patch`: `status`: expected one of \"open\", \"done\", "
       "\"scheduled\", \"cancelled\""},
      {"save_item", {{"id", id}, {"now", kNow}},
       "invalid args `saveInput` for command `save_item`: missing required key saveInput"},
      {"set_project_status",
       {{"id", "prj_x"}, {"status", "Active"}, {"now", kNow}},
       "invalid args `status` for command `set_project_status`: expected one of \"active\", \"archived\", "
       "\"trashed\""},
      {"set_folder_status",
       {{"id", "fld_x"}, {"status", nullptr}, {"now", kNow}},
       "invalid args `status` for command `set_folder_status`: expected one of \"active\", \"archived\", "
       "\"trashed\", got null"},
      {"create_tag",
       {{"name", "t"}, {"color", "red"}, {"now", kNow}},
       "invalid args `color` for command `create_tag`: expected one of \"blue\", \"purple\", \"teal\", \"orange\", "
       "\"pink\", \"green\""},
      {"get_item", {{"id", 5}}, "invalid args `id` for command `get_item`: expected a string, got number"},
      {"list_items", {{"projectId", 5}},
       "invalid args `projectId` for command `list_items`: expected a string, got number"},
      {"set_folder_collapsed", {{"id", "fld_x"}, {"collapsed", "yes"}},
       "invalid args `collapsed` for command `set_folder_collapsed`: expected a boolean, got string"},
      {"reorder_items", {{"orderedIds", {"itm_a", 1}}},
       "invalid args `orderedIds` for command `reorder_items`: expected a string in the list, got number"},
  };
  // refused returns the text of a Refused outcome; the trace carries the arguments because several
  // cases share one command.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command + " " + c.args.dump());
    EXPECT_EQ(refused(c.command, c.args), c.text);
  }
  // Nothing was written by any of them.
  EXPECT_EQ(scalar("SELECT count(*) FROM item"), 1);
  // Still only the change row from the item made at the start, so none of the refused calls wrote
  // anything.
  EXPECT_EQ(scalar("SELECT count(*) FROM change"), 1);
}

// The lower-case word archived decodes, while the capitalised Active in the refusal cases does
// not.
TEST_F(Decoding, TheWireWordIsAccepted) {
  const std::string project = this->project("P");
  EXPECT_EQ(ok("set_project_status", {{"id", project}, {"status", "archived"}, {"now", kNow}}), nullptr);
  auto sidebar = ok("list_sidebar");
  // The first entry of the project list is the only project.
  EXPECT_EQ(sidebar[1][0]["status"], "archived");
}

// Holding the connection here makes any command that takes it block, so an answer to get_item with
// a numeric id shows decoding runs before the lock.
TEST_F(Decoding, AnIdGivenAsANumberIsRefusedBeforeTheLockIsTaken) {
  // The test holds the connection throughout; a command that reached for it
  // would wait until the guard is gone.
  auto guard = db().conn();
  // dispatch answers through a callback, so a promise carries the outcome back to the test thread.
  std::promise<Outcome> answered;
  auto answer = answered.get_future();
  dispatcher().dispatch(kMainWindow, "get_item", Json{{"id", 42}},
                        [&answered](Outcome out) { answered.set_value(std::move(out)); });
  // The wait is bounded so a command that did reach for the held connection fails the test instead
  // of hanging it.
  ASSERT_EQ(answer.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  auto out = answer.get();
  EXPECT_EQ(out.kind, Outcome::Kind::Refused);
  EXPECT_EQ(out.text, "invalid args `id` for command `get_item`: expected a string, got number");
}

// list_items accepts empty arguments from the main window, so its refusal here rests on the
// calling window rather than on decoding.
TEST_F(Decoding, TheCapturePanelMayCallNoneOfThem) {
  for (const char* command : {"list_items", "save_item", "add_attachment", "open_attachment", "set_view_pref"}) {
    auto out = dispatcher().call(kCaptureWindow, command, Json::object());
    EXPECT_EQ(out.kind, Outcome::Kind::Refused) << command;
  }
}

}  // namespace
}  // namespace tolvik::commands::testing

namespace tolvik::commands {
namespace {

// Start-up makes every managed state the commands read but the three the
// caller adds, so a dispatcher is never built on a state that is missing.
TEST(ManagedState, StartUpMakesAllButTheCallersOwn) {
  // start_core on a fresh temporary folder; managed() gives the set of pointers a dispatcher is
  // built on.
  tolvik::testing::TempDir dir;
  auto core = startup::start_core(db::FixedAppDirs(dir.path()));
  ASSERT_TRUE(core) << core.error();
  const Managed managed = (*core)->managed();
  // Five states are made by start-up and must be set; the last three, events, platform and
  // updater, are left null for the caller to supply.
  EXPECT_NE(managed.db, nullptr);
  EXPECT_NE(managed.data_dir, nullptr);
  EXPECT_NE(managed.sources, nullptr);
  EXPECT_NE(managed.hotkey, nullptr);
  EXPECT_NE(managed.opener, nullptr);
  EXPECT_EQ(managed.events, nullptr);
  EXPECT_EQ(managed.platform, nullptr);
  EXPECT_EQ(managed.updater, nullptr);
}

}  // namespace
}  // namespace tolvik::commands
