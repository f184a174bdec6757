#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <map>
#include <set>
#include <stdexcept>
#include <tuple>

#include "commands/catalogue.hpp"
#include "commands/dispatch.hpp"
#include "attachment/opener.hpp"
#include "attachment/sources.hpp"
#include "startup/core_start.hpp"
#include "shared/console.hpp"
#include "support/temp_dir.hpp"

namespace tolvik::commands {
namespace {

using ::testing::ElementsAreArray;

const std::vector<std::string> kCatalogueOrder = {
    "greet", "list_sidebar", "list_items", "list_all_items", "get_item", "list_today", "list_calendar", "list_trash",
    "list_changes", "list_timeline", "list_links", "list_item_links", "list_tags", "list_people", "get_view_pref",
    "create_item", "save_item", "purge_item", "reorder_items", "create_project", "create_folder", "set_project_status",
    "set_folder_status", "set_folder_collapsed", "delete_project", "restore_project", "reorder_sidebar",
    "rename_project", "rename_folder", "move_project", "purge_project", "purge_folder", "create_tag", "rename_tag",
    "delete_tag", "create_person", "rename_person", "delete_person", "set_view_pref", "add_attachment",
    "remove_attachment", "hotkey_status", "hotkey_permission_target", "open_attachment", "open_capture_attachment",
    "pick_capture_attachments", "grab_selection", "request_hotkey_permission", "show_capture_window",
    "hide_capture_window", "focus_main_window", "resize_capture_window", "capture_region", "beta_client_info",
    "beta_service_settings", "check_update", "download_and_install_update"};

const std::set<std::string> kCaptureGrants = {"capture_region",         "focus_main_window",       "grab_selection",
                                              "hide_capture_window",    "open_capture_attachment", "pick_capture_attachments",
                                              "resize_capture_window",  "show_capture_window"};
const std::set<std::string> kMainRefused = {"grab_selection", "open_capture_attachment", "pick_capture_attachments",
                                            "focus_main_window"};
const std::set<std::string> kInline = {"greet", "hotkey_status", "hotkey_permission_target",
                                       "request_hotkey_permission", "beta_client_info",
                                       "beta_service_settings"};

std::vector<std::string> table_names() {
  std::vector<std::string> names;
  for (const auto& e : command_table()) names.emplace_back(e.name);
  return names;
}

TEST(CommandTable, CatalogueOrderAndAnsweringMode) {
  EXPECT_THAT(table_names(), ElementsAreArray(kCatalogueOrder));
  for (const auto& e : command_table()) {
    SCOPED_TRACE(std::string(e.name));
    EXPECT_EQ(e.answered_inline, kInline.contains(std::string(e.name)));
  }
}

TEST(CommandTable, WindowGrants) {
  for (const auto& e : command_table()) {
    std::string name(e.name);
    SCOPED_TRACE(name);
    EXPECT_EQ(window_may_call(kCaptureWindow, e), kCaptureGrants.contains(name));
    EXPECT_EQ(window_may_call(kMainWindow, e), !kMainRefused.contains(name));
    EXPECT_FALSE(window_may_call("other", e));
  }
  EXPECT_EQ(permission_name("add_attachment", true), "allow-add-attachment");
  EXPECT_EQ(permission_name("add_attachment", false), "deny-add-attachment");
}

TEST(Catalogue, EveryNamedTypeOnceInOrderOfFirstReference) {
  auto catalogue = build_catalogue();
  ASSERT_EQ(catalogue["commands"].size(), kCatalogueOrder.size());
  std::vector<std::string> names;
  for (const auto& t : catalogue["types"]) {
    EXPECT_NE(t["kind"], "missing") << t["name"];
    names.push_back(t["name"]);
  }
  const std::set<std::string> expected = {
      "Item",           "ItemKind",      "ItemStatus",  "Reminder",      "Project",        "Folder",
      "ContainerStatus", "Tag",          "TagColor",    "Person",        "ObjectLink",     "LinkProvenance",
      "ItemLinks",      "Change",        "Attachment",  "Occurrence",    "TodayRow",       "TodayBand",
      "ViewPref",       "NewItemInput",  "ItemPatchInput", "SaveItemInput", "AppError",     "ErrorCode",
      "AttachmentFile", "HotkeyStatus",  "BetaClientInfo", "BetaServiceSettings", "UpdateInfo",
      // brought by the events' payloads
      "FileDrag", "DragPosition", "FileDragMove", "DownloadEvent", "AgentTrace", "ProposalItem", "ProposalKind",
      "TraceDecision", "FilterIntent", "FilterKind", "FilterSort", "FilterGroup", "ActedEntity", "JumpTarget",
      "JumpView", "JumpChip", "AgentLabScenarioPayload", "LabControls"};
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);
  EXPECT_EQ(names.size(), expected.size());
  // The first command that can fail brings AppError; the sidebar brings Folder before Project.
  EXPECT_EQ(names.front(), "Folder");
}

TEST(Catalogue, EveryEventOnceWithWhoSendsItAndItsPayload) {
  const std::vector<std::tuple<std::string, std::string, std::string>> expected = {
      {"tolvik://capture-shown", "core", R"({"kind":"null"})"},
      {"tolvik://selection-text", "core", R"({"kind":"string"})"},
      {"tolvik://voice-toggle", "core", R"({"kind":"null"})"},
      {"tolvik://capture-files", "core", R"({"kind":"list","of":{"kind":"named","name":"AttachmentFile"}})"},
      {"tolvik://hotkey-status", "core", R"({"kind":"named","name":"HotkeyStatus"})"},
      {"tolvik://drag-enter", "core", R"({"kind":"named","name":"FileDrag"})"},
      {"tolvik://drag-over", "core", R"({"kind":"named","name":"FileDragMove"})"},
      {"tolvik://drag-drop", "core", R"({"kind":"named","name":"FileDrag"})"},
      {"tolvik://drag-leave", "core", R"({"kind":"null"})"},
      {"tolvik://update-download", "core", R"({"kind":"named","name":"DownloadEvent"})"},
      {"tolvik://agent-trace", "page", R"({"kind":"named","name":"AgentTrace"})"},
      {"tolvik://agent-lab-scenario", "page", R"({"kind":"named","name":"AgentLabScenarioPayload"})"},
      {"tolvik://quit-requested", "core", R"({"kind":"null"})"},
      {"tolvik://quit-ready", "page", R"({"kind":"null"})"},
  };
  std::vector<std::tuple<std::string, std::string, std::string>> events;
  const auto catalogue = build_catalogue();
  for (const auto& e : catalogue["events"]) {
    events.emplace_back(e["name"], e["from"], e["payload"].dump());
    EXPECT_FALSE(e["doc"].get<std::string>().empty()) << e["name"];
  }
  EXPECT_EQ(events, expected);
}

TEST(Catalogue, ArgumentsTravelAsCamelCaseKeys) {
  auto catalogue = build_catalogue();
  for (const auto& c : catalogue["commands"]) {
    if (c["name"] != "save_item") continue;
    std::vector<std::string> keys;
    for (const auto& a : c["args"]) keys.push_back(a["key"]);
    EXPECT_THAT(keys, ElementsAreArray({"id", "saveInput", "now"}));
  }
}

class Dispatching : public ::testing::Test {
 protected:
  void SetUp() override {
    auto core = startup::start_core(db::FixedAppDirs(dir_.path()));
    ASSERT_TRUE(core) << core.error();
    core_ = std::move(*core);
    managed_ = core_->managed();
    dispatcher_ = std::make_unique<Dispatcher>(managed_, 4);
  }
  Outcome call(std::string_view window, std::string_view command, Json args) {
    return dispatcher_->call(window, command, std::move(args));
  }
  tolvik::testing::TempDir dir_;
  std::unique_ptr<startup::CoreState> core_;
  Managed managed_;
  std::unique_ptr<Dispatcher> dispatcher_;
};

TEST_F(Dispatching, GreetAnswersInline) {
  auto out = call(kMainWindow, "greet", {{"name", "小明"}});
  ASSERT_EQ(out.kind, Outcome::Kind::Ok);
  EXPECT_EQ(out.value(), "你好，小明！Tolvik 后端已就绪。");
}

TEST_F(Dispatching, RefusalsArePlainText) {
  struct Case {
    std::string window, command;
    Json args;
    std::string text;
  };
  const Case cases[] = {
      {"main", "greet", Json::object(), "invalid args `name` for command `greet`: missing required key name"},
      {"main", "greet", {{"name", 5}}, "invalid args `name` for command `greet`: expected a string, got number"},
      {"main", "greet", Json::array({"x"}), "invalid args for command `greet`: expected an object, got array"},
      {"capture", "greet", {{"name", "x"}}, "command `greet` is not allowed for window `capture`"},
      {"main", "no_such_command", Json::object(), "command `no_such_command` not found"},
      {"main", "grab_selection", Json::object(), "command `grab_selection` is not allowed for window `main`"},
  };
  for (const auto& c : cases) {
    auto out = call(c.window, c.command, c.args);
    EXPECT_EQ(out.kind, Outcome::Kind::Refused) << c.text;
    EXPECT_EQ(out.text, c.text);
  }
}

TEST_F(Dispatching, WithoutADesktopTheGestureIsUnsupportedAndTheDesktopCommandsFail) {
  auto status = call(kMainWindow, "hotkey_status", Json::object());
  ASSERT_EQ(status.kind, Outcome::Kind::Ok);
  EXPECT_EQ(status.value(), "Unsupported");
  auto shown = call(kMainWindow, "show_capture_window", Json::object());
  ASSERT_EQ(shown.kind, Outcome::Kind::Error);
  EXPECT_EQ(shown.value()["message"], "no desktop in this process");
}

TEST_F(Dispatching, TextArgumentsParseOnceWithTheLastOfARepeatedKey) {
  std::promise<Outcome> done;
  dispatcher_->dispatch_text(kMainWindow, "greet", R"({"name":"a","name":"b"})",
                             [&](Outcome o) { done.set_value(std::move(o)); });
  auto out = done.get_future().get();
  EXPECT_EQ(out.value(), "你好，b！Tolvik 后端已就绪。");
  std::promise<Outcome> bad;
  dispatcher_->dispatch_text(kMainWindow, "greet", "{", [&](Outcome o) { bad.set_value(std::move(o)); });
  EXPECT_EQ(bad.get_future().get().kind, Outcome::Kind::Refused);
}

// A command that faults while holding the database ends only its own call.
CommandResult<void> faulting(Managed& managed) {
  auto guard = managed.db->conn();
  (void)guard->exec("BEGIN; CREATE TABLE scratch (x)");
  throw std::runtime_error("boom");
}

TEST_F(Dispatching, AFaultEndsOnlyItsOwnCall) {
  std::vector<std::string> lines;
  shared::console::set_sink([&](int, const std::string& l) { lines.push_back(l); });
  auto entry = make_command<&faulting>({.name = "faulting"}, {});
  auto out = run_guarded(entry, managed_, Json::object());
  EXPECT_EQ(out.kind, Outcome::Kind::Refused);
  EXPECT_EQ(out.text, "command `faulting` failed unexpectedly: boom");
  EXPECT_TRUE(managed_.db->poisoned());
  auto after = call(kMainWindow, "beta_client_info", Json::object());
  EXPECT_EQ(after.kind, Outcome::Kind::Ok);
  {
    auto guard = managed_.db->conn();
    EXPECT_FALSE(guard->in_transaction());
  }
  shared::console::set_sink({});
  EXPECT_THAT(lines, ::testing::Contains("[tolvik] a command panicked while holding the database; carrying on"));
}

TEST_F(Dispatching, ABusyDatabaseIsARetryableError) {
  // Another process holding the write lock past the busy timeout.
  auto other = db::Connection::open_default((dir_ / "tolvik.db").string());
  ASSERT_TRUE(other);
  ASSERT_TRUE(other->exec("BEGIN EXCLUSIVE"));
  auto out = call(kMainWindow, "create_tag", {{"name", "t"}, {"color", "blue"}, {"now", "2026-12-16T09:00"}});
  ASSERT_EQ(out.kind, Outcome::Kind::Error) << out.text;
  EXPECT_EQ(out.value()["code"], "db");
  EXPECT_EQ(out.value()["retryable"], true);
  ASSERT_TRUE(other->exec("ROLLBACK"));
  // A refusal by the bridge carries no retry flag at all.
  auto refused = call(kMainWindow, "create_tag", {{"name", "t"}, {"color", "Blue"}, {"now", "2026-12-16T09:00"}});
  EXPECT_EQ(refused.kind, Outcome::Kind::Refused);
  EXPECT_TRUE(refused.value().is_null());
}

// Opens nothing: open_attachment's own work is reading the row.
class NoOpener final : public attachment::Opener {
 public:
  std::expected<void, std::string> open(const std::string&) override { return {}; }
};

// Every command in the table, run once in table order over a seeded library
// with arguments it succeeds with where it can: the connection's write mark
// moves exactly for the commands the table marks as writing. A command
// added without a case here, or marked wrong, fails.
TEST_F(Dispatching, TheWriteMarkMovesExactlyForTheCommandsMarkedAsWriting) {
  NoOpener opener;
  managed_.opener = &opener;
  Dispatcher dispatcher(managed_, 2);
  const std::string now = "2026-12-16T09:00";
  auto id_of = [&](std::string_view command, Json args) {
    auto out = dispatcher.call(kMainWindow, command, std::move(args));
    EXPECT_EQ(out.kind, Outcome::Kind::Ok) << command << ": " << out.text << out.json;
    return out.kind == Outcome::Kind::Ok ? out.value().get<std::string>() : std::string();
  };
  const auto folder = id_of("create_folder", {{"name", "文件夹"}, {"now", now}});
  const auto spare_folder = id_of("create_folder", {{"name", "空的"}, {"now", now}});
  const auto project = id_of("create_project", {{"name", "项目"}, {"folderId", folder}, {"now", now}});
  const auto binned = id_of("create_project", {{"name", "要进回收站"}, {"now", now}});
  const auto doomed = id_of("create_project", {{"name", "要删掉"}, {"now", now}});
  auto item = [&](const char* title) {
    return id_of("create_item", {{"item", {{"kind", "todo"}, {"title", title}}}, {"now", now}});
  };
  const auto record = item("记录"), purged = item("要删掉的"), last = item("最后");
  const auto tag = id_of("create_tag", {{"name", "标签"}, {"color", "blue"}, {"now", now}});
  const auto spare_tag = id_of("create_tag", {{"name", "要删的标签"}, {"color", "pink"}, {"now", now}});
  const auto person = id_of("create_person", {{"name", "小明"}, {"now", now}});
  const auto spare_person = id_of("create_person", {{"name", "小红"}, {"now", now}});
  const auto source = dir_ / "note.txt";
  std::ofstream(source) << "附件";
  managed_.sources->allow(std::vector<std::filesystem::path>{source});
  auto attach = [&] {
    return id_of("add_attachment", {{"itemId", record}, {"sourcePath", source.string()}, {"now", now}});
  };
  const auto removed = attach(), opened = attach();

  const std::map<std::string, Json> cases = {
      {"greet", {{"name", "小明"}}},
      {"list_sidebar", Json::object()},
      {"list_items", {{"projectId", project}}},
      {"list_all_items", Json::object()},
      {"get_item", {{"id", record}}},
      {"list_today", {{"today", "2026-12-16"}}},
      {"list_calendar", {{"from", "2026-12-01"}, {"to", "2026-12-31"}}},
      {"list_trash", Json::object()},
      {"list_changes", Json::object()},
      {"list_timeline", {{"projectId", project}}},
      {"list_links", Json::object()},
      {"list_item_links", {{"itemId", record}}},
      {"list_tags", Json::object()},
      {"list_people", Json::object()},
      {"get_view_pref", {{"scope", project}}},
      {"create_item", {{"item", {{"kind", "note"}, {"title", "新的"}}}, {"now", now}}},
      {"save_item", {{"id", record}, {"saveInput", {{"patch", {{"title", "改过"}}}}}, {"now", now}}},
      {"purge_item", {{"id", purged}, {"now", now}}},
      {"reorder_items", {{"orderedIds", {last, record}}}},
      {"create_project", {{"name", "又一个"}, {"now", now}}},
      {"create_folder", {{"name", "又一个"}, {"now", now}}},
      {"set_project_status", {{"id", project}, {"status", "archived"}, {"now", now}}},
      {"set_folder_status", {{"id", folder}, {"status", "archived"}, {"now", now}}},
      {"set_folder_collapsed", {{"id", folder}, {"collapsed", true}}},
      {"delete_project", {{"id", binned}, {"now", now}}},
      {"restore_project", {{"id", binned}, {"now", now}}},
      {"reorder_sidebar", {{"orderedIds", {spare_folder, folder}}}},
      {"rename_project", {{"id", project}, {"name", "新名字"}, {"now", now}}},
      {"rename_folder", {{"id", folder}, {"name", "新名字"}, {"now", now}}},
      {"move_project", {{"id", project}, {"now", now}}},
      {"purge_project", {{"id", doomed}, {"now", now}}},
      {"purge_folder", {{"id", spare_folder}, {"now", now}}},
      {"create_tag", {{"name", "又一个"}, {"color", "green"}, {"now", now}}},
      {"rename_tag", {{"id", tag}, {"name", "新名字"}}},
      {"delete_tag", {{"id", spare_tag}}},
      {"create_person", {{"name", "小李"}, {"now", now}}},
      {"rename_person", {{"id", person}, {"name", "小明明"}}},
      {"delete_person", {{"id", spare_person}}},
      {"set_view_pref", {{"scope", project}, {"sort", "due"}, {"group", "status"}}},
      {"add_attachment", {{"itemId", record}, {"sourcePath", source.string()}, {"now", now}}},
      {"remove_attachment", {{"id", removed}}},
      {"hotkey_status", Json::object()},
      {"hotkey_permission_target", Json::object()},
      {"open_attachment", {{"id", opened}}},
      {"open_capture_attachment", {{"path", source.string()}}},
      {"pick_capture_attachments", Json::object()},
      {"grab_selection", Json::object()},
      {"request_hotkey_permission", Json::object()},
      {"show_capture_window", Json::object()},
      {"hide_capture_window", Json::object()},
      {"focus_main_window", Json::object()},
      {"resize_capture_window", {{"width", 480}, {"height", 320}}},
      {"capture_region", {{"nowMillis", 1765875600000}}},
      {"beta_client_info", Json::object()},
      {"beta_service_settings", Json::object()},
      {"check_update", Json::object()},
      {"download_and_install_update", {{"version", "9.0.0"}}},
  };
  auto mark = [&] { return *managed_.db->conn()->write_mark(); };
  for (const auto& entry : command_table()) {
    const std::string name(entry.name);
    SCOPED_TRACE(name);
    auto found = cases.find(name);
    if (found == cases.end()) {
      ADD_FAILURE() << "no case for this command: give it arguments it succeeds with";
      continue;
    }
    const auto window = window_may_call(kMainWindow, entry) ? kMainWindow : kCaptureWindow;
    const auto before = mark();
    auto out = dispatcher.call(window, name, found->second);
    EXPECT_NE(out.kind, Outcome::Kind::Refused) << out.text;
    // A write is seen to write only when it succeeds.
    if (entry.writes) EXPECT_EQ(out.kind, Outcome::Kind::Ok) << out.json;
    EXPECT_EQ(mark() != before, entry.writes) << (entry.writes ? "marked as writing, wrote nothing"
                                                               : "wrote, but is not marked as writing");
  }
}

TEST_F(Dispatching, ARefusedCallWritesNothing) {
  auto out = call(kMainWindow, "create_item", {{"now", "2026-12-16T09:00"}});
  EXPECT_EQ(out.kind, Outcome::Kind::Refused);
  EXPECT_EQ(out.text, "invalid args `item` for command `create_item`: missing required key item");
  auto capture = call(kCaptureWindow, "save_item", {{"id", "itm_x"}, {"saveInput", Json::object()}, {"now", "x"}});
  EXPECT_EQ(capture.text, "command `save_item` is not allowed for window `capture`");
  auto guard = managed_.db->conn();
  auto count = guard->query_one<std::int64_t>(
      "SELECT (SELECT count(*) FROM item) + (SELECT count(*) FROM change)",
      [](db::Statement& s) -> db::DbResult<std::int64_t> { return s.column_int64(0); });
  EXPECT_EQ(**count, 0);
}

}  // namespace
}  // namespace tolvik::commands
