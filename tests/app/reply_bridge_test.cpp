/*
 * Tests the bridge between page calls and commands. complete turns each Outcome kind into a JSON
 * envelope keyed ok, error or refused. command_handler passes each call, with its window, to a
 * real Dispatcher, and the Dispatcher refuses commands that are not allowed for that window or
 * that get bad arguments. CommandBridge holds a call made before start and answers it once start
 * gives it the managed state. Replies are collected in Envelope objects and waited for by turning
 * the GLib main context.
 */
#include <gtest/gtest.h>

#include <glib.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "app/app_support.hpp"
#include "app/reply_bridge.hpp"
#include "app/reply_capture.hpp"
#include "app/setup.hpp"
#include "shell/main_thread.hpp"
#include "support/temp_dir.hpp"

namespace tolvik::app::testing {
namespace {

using nlohmann::json;

class ReplyBridge : public ::testing::Test {
 protected:
  void SetUp() override { shell::main_thread::bind(); }
  void TearDown() override { shell::main_thread::unbind(); }
};

TEST_F(ReplyBridge, EachOutcomeCompletesTheReplyWithItsKind) {
  auto not_found = shared::error::AppError::not_found("找不到记录：x");
  struct Case {
    commands::Outcome outcome;
    const char* envelope;
  };
  // An error carries its code, message and retryable flag. A refusal carries only its text, and
  // ok(nullptr) gives a JSON null.
  const Case cases[] = {
      {commands::Outcome::ok(commands::OrderedJson{{"b", 1}, {"a", "你好"}}), R"({"ok":{"b":1,"a":"你好"}})"},
      {commands::Outcome::ok(nullptr), R"({"ok":null})"},
      {commands::Outcome::error(not_found), R"({"error":{"code":"notFound","message":"找不到记录：x","retryable":false}})"},
      {commands::Outcome::refused("not granted"), R"({"refused":"not granted"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.envelope);
    auto envelope = std::make_shared<Envelope>();
    complete(shell::Reply(std::make_unique<Target>(envelope)), c.outcome);
    // Both sides are parsed into nlohmann::json, whose objects sort their keys, so this compares
    // content without regard to key order or formatting.
    EXPECT_EQ(wait(envelope).dump(), json::parse(c.envelope).dump());
  }
}

TEST_F(ReplyBridge, PageCallsReachTheDispatcherWithTheirWindow) {
  TempLibrary library;
  ASSERT_TRUE(library.set_up());
  commands::Dispatcher dispatcher(library.state.managed, 2);
  auto handler = command_handler(dispatcher);

  struct Case {
    const char* window;
    const char* command;
    const char* args;
    const char* envelope;  // null: only the kind is checked
    const char* kind;
  };
  // The capture window is refused greet and list_all_items alike, and greet without a name is
  // refused even from main. For a null envelope, only the kind is checked.
  const Case cases[] = {
      {"main", "greet", R"({"name":"小明"})", R"({"ok":"你好，小明！Tolvik 后端已就绪。"})", "ok"},
      {"main", "hotkey_status", "{}", R"({"ok":"NeedsPermission"})", "ok"},
      {"main", "list_all_items", "{}", R"({"ok":[]})", "ok"},  // a task on the pool
      {"capture", "greet", R"({"name":"小明"})", R"({"refused":"command `greet` is not allowed for window `capture`"})",
       "refused"},
      {"capture", "list_all_items", "{}", nullptr, "refused"},
      {"main", "greet", "{}", nullptr, "refused"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.window) + " " + c.command);
    auto envelope = std::make_shared<Envelope>();
    handler(c.window, c.command, c.args, shell::Reply(std::make_unique<Target>(envelope)));
    json answer = wait(envelope);
    // wait returns null when no reply came within its limit, so a missing answer fails here rather
    // than at the key check.
    ASSERT_TRUE(answer.is_object()) << "no answer";
    EXPECT_TRUE(answer.contains(c.kind)) << answer.dump();
    if (c.envelope) {
      EXPECT_EQ(answer.dump(), json::parse(c.envelope).dump());
    }
  }
  dispatcher.shut_down();
}

TEST_F(ReplyBridge, ACallBeforeTheDispatcherExistsWaitsForIt) {
  tolvik::testing::TempDir dir;
  Log log;
  FakeDesktop desktop(log);
  AppState state;
  CommandBridge bridge;
  // The handler is taken from the bridge before start, so the first call arrives with no
  // dispatcher behind it.
  auto handler = bridge.handler();
  auto early = std::make_shared<Envelope>();
  handler("main", "greet", R"({"name":"早"})", shell::Reply(std::make_unique<Target>(early)));
  // Ten turns of the main context give a reply the chance to arrive, and none may arrive yet.
  for (int i = 0; i < 10; ++i) g_main_context_iteration(nullptr, FALSE);
  EXPECT_FALSE(early->text) << "answered before the dispatcher existed";

  ASSERT_TRUE(set_up(state, db::FixedAppDirs(dir / "data"), desktop));
  // start is what releases the held call. Its answer then matches the greeting for the name it was
  // sent.
  bridge.start(state.managed);
  EXPECT_EQ(wait(early).dump(), json::parse(R"({"ok":"你好，早！Tolvik 后端已就绪。"})").dump());

  auto later = std::make_shared<Envelope>();
  handler("main", "list_all_items", "{}", shell::Reply(std::make_unique<Target>(later)));
  EXPECT_EQ(wait(later).dump(), json::parse(R"({"ok":[]})").dump());
  bridge.shut_down();
}

}  // namespace
}  // namespace tolvik::app::testing
