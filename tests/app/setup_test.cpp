/*
 * Tests app::set_up over a temporary data directory and a FakeDesktop that logs each desktop step.
 * The tests cover the order of console lines and desktop calls, the managed objects that get
 * registered, and the sweep of attachment files still pending removal. They also cover reopening
 * an existing schema, failing with nothing logged or registered, and keeping a keyboard-watcher
 * status report that arrives before the hotkey state is registered.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "app/app_support.hpp"
#include "app/setup.hpp"
#include "db/sqlite.hpp"
#include "support/temp_dir.hpp"

namespace tolvik::app::testing {
namespace {

using platform::hotkey::HotkeyStatus;
using tolvik::testing::TempDir;

// Discards every event. It is registered before set_up so the test can check that set_up keeps an
// events sink that is already present.
struct NullEvents final : commands::EventSink {
  void emit_all(model::events::Event, const std::string&) override {}
  void emit_to(const std::string&, model::events::Event, const std::string&) override {}
};

TEST(SetUp, RunsItsStepsInOrderWithTheirConsoleLines) {
  struct Case {
    const char* name;
    std::expected<void, std::string> panel;
    HotkeyStatus first;
    std::vector<std::string> middle;  // between the db line and the gesture line
    const char* gesture;
  };
  // A panel that fails to build is logged on err, and set_up still spawns the keyboard watcher and
  // succeeds. The watcher's first status is printed on the gesture line.
  const Case cases[] = {
      {"panel built", {}, HotkeyStatus::NeedsPermission, {"init_capture_panel", "spawn_keyboard_watcher"},
       "out: [tolvik] global gesture: NeedsPermission"},
      {"panel failed",
       std::unexpected(std::string("could not build the capture panel: no panel window")),
       HotkeyStatus::Listening,
       {"init_capture_panel", "err: [tolvik] could not build the capture panel: no panel window",
        "spawn_keyboard_watcher"},
       "out: [tolvik] global gesture: Listening"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    auto data = dir / "data";
    Log log;
    FakeDesktop desktop(log);
    desktop.panel_result = c.panel;
    desktop.first = c.first;
    AppState state;
    NullEvents events;
    state.managed.events = &events;

    ASSERT_TRUE(set_up(state, db::FixedAppDirs(data), desktop));

    // The expected log is the db line, then the case's middle entries, then the gesture line, with
    // the selection watcher spawned last.
    std::vector<std::string> expected = {"out: [tolvik] db at " + (data / "tolvik.db").string()};
    expected.insert(expected.end(), c.middle.begin(), c.middle.end());
    expected.push_back(c.gesture);
    expected.push_back("spawn_selection_watcher");
    EXPECT_EQ(log.entries(), expected);

    // Every managed object is registered, and what was there before stays.
    ASSERT_NE(state.managed.db, nullptr);
    ASSERT_NE(state.managed.data_dir, nullptr);
    EXPECT_EQ(state.managed.data_dir->path, data);
    EXPECT_NE(state.managed.sources, nullptr);
    EXPECT_NE(state.managed.opener, nullptr);  // opening an attachment needs it
    ASSERT_NE(state.managed.hotkey, nullptr);
    // The registered hotkey status starts as the first status the fake desktop reports.
    EXPECT_EQ(*state.managed.hotkey->status.lock(), c.first);
    EXPECT_EQ(state.managed.events, &events);
    ASSERT_NE(state.core, nullptr);
    EXPECT_NE(state.core->emitted, nullptr);
  }
}

// Files whose removal was left pending are swept right after the database
// opens, before the desktop integration starts.
TEST(SetUp, TheSweepLineComesBetweenTheDatabaseAndThePanel) {
  TempDir dir;
  auto data = dir / "data";
  {
    Log log;
    FakeDesktop desktop(log);
    AppState state;
    ASSERT_TRUE(set_up(state, db::FixedAppDirs(data), desktop));
  }
  {
    auto conn = db::Connection::open_default((data / "tolvik.db").string());
    ASSERT_TRUE(conn);
    // Three pending rows are inserted, so the second start's sweep line reports 3.
    for (const char* rel : {"attachments/a/x.txt", "attachments/b/y.png", "attachments/c/z.pdf"}) {
      ASSERT_TRUE(conn->execute("INSERT INTO attachment_pending_deletion (rel_path, since) VALUES (?1, ?2)",
                                std::string(rel), std::string("2026-01-01 00:00:00")));
    }
  }
  Log log;
  FakeDesktop desktop(log);
  AppState state;
  ASSERT_TRUE(set_up(state, db::FixedAppDirs(data), desktop));
  auto entries = log.entries();
  ASSERT_GE(entries.size(), 3u);
  EXPECT_EQ(entries[0], "out: [tolvik] db at " + (data / "tolvik.db").string());
  EXPECT_EQ(entries[1], "out: [tolvik] swept 3 attachment file(s) left from an earlier removal");
  EXPECT_EQ(entries[2], "init_capture_panel");
}

TEST(SetUp, ASecondStartOnTheSameDirectoryFindsTheCurrentSchema) {
  TempDir dir;
  auto data = dir / "data";
  // Both runs on the same directory must succeed, and each must log the db line first.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    Log log;
    FakeDesktop desktop(log);
    AppState state;
    ASSERT_TRUE(set_up(state, db::FixedAppDirs(data), desktop));
    EXPECT_EQ(log.entries().front(), "out: [tolvik] db at " + (data / "tolvik.db").string());
  }
  auto conn = db::Connection::open_default((data / "tolvik.db").string());
  ASSERT_TRUE(conn);
  auto version = conn->query_one<std::string>(
      "SELECT value FROM meta WHERE key = 'schema_version'",
      [](db::Statement& s) -> db::DbResult<std::string> { return s.column_text(0); });
  // The outer check is that the query succeeded and the inner one that a row came back. The stored
  // version stays "6" after two starts.
  ASSERT_TRUE(version);
  ASSERT_TRUE(*version);
  EXPECT_EQ(**version, "6");
}

TEST(SetUp, FailsWithoutRegisteringOrStartingAnything) {
  TempDir dir;
  // A data directory under a plain file cannot be made; a newer schema
  // cannot be opened.
  std::ofstream(dir / "file") << "x";
  auto newer = dir / "newer";
  {
    Log log;
    FakeDesktop desktop(log);
    AppState state;
    // "newer" is made by a normal set-up first, and then its stored schema version is raised to 9,
    // above the current 6.
    ASSERT_TRUE(set_up(state, db::FixedAppDirs(newer), desktop));
  }
  {
    auto conn = db::Connection::open_default((newer / "tolvik.db").string());
    ASSERT_TRUE(conn->exec("UPDATE meta SET value = '9' WHERE key = 'schema_version'"));
  }
  // Both failures must give a non-empty error, write no log line and leave every managed pointer
  // null.
  for (const auto& data : {dir / "file" / "data", newer}) {
    SCOPED_TRACE(data.string());
    Log log;
    FakeDesktop desktop(log);
    AppState state;
    auto done = set_up(state, db::FixedAppDirs(data), desktop);
    ASSERT_FALSE(done);
    EXPECT_FALSE(done.error().empty());
    EXPECT_EQ(log.entries(), std::vector<std::string>{});
    EXPECT_EQ(state.managed.db, nullptr);
    EXPECT_EQ(state.managed.sources, nullptr);
    EXPECT_EQ(state.managed.hotkey, nullptr);
  }
}

// The keyboard watcher may report before set-up registers its first status.
TEST(SetUp, HotkeyStateKeepsAReportThatCameBeforeItsRegistration) {
  struct Case {
    const char* name;
    // Per case, reports made to the gate before set_up registers the hotkey state, or null for
    // none.
    std::function<void(startup::HotkeyGate&)> while_spawning;
    HotkeyStatus held;
  };
  const Case cases[] = {
      {"no early report", nullptr, HotkeyStatus::NeedsPermission},
      {"reported on the caller's thread", [](startup::HotkeyGate& g) { g.report(HotkeyStatus::Listening); },
       HotkeyStatus::Listening},
      {"reported from the watcher thread",
       [](startup::HotkeyGate& g) {
         // Joining the thread makes both reports land before the spawn returns. The later one,
         // Listening, must be the one held.
         std::thread([&g] {
           g.report(HotkeyStatus::Unsupported);
           g.report(HotkeyStatus::Listening);
         }).join();
       },
       HotkeyStatus::Listening},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    Log log;
    FakeDesktop desktop(log);
    desktop.first = HotkeyStatus::NeedsPermission;
    desktop.while_spawning = c.while_spawning;
    AppState state;
    ASSERT_TRUE(set_up(state, db::FixedAppDirs(dir / "data"), desktop));
    ASSERT_NE(state.managed.hotkey, nullptr);
    EXPECT_EQ(*state.managed.hotkey->status.lock(), c.held);

    // Later reports go straight to the registered state.
    state.hotkey_reports->report(HotkeyStatus::Unsupported);
    EXPECT_EQ(*state.managed.hotkey->status.lock(), HotkeyStatus::Unsupported);
  }
}

}  // namespace
}  // namespace tolvik::app::testing
