// A driver killed at random moments in a stream of writes leaves a sound
// database holding every write it had answered.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <csignal>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "db/migrate.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace tolvik {
namespace {

using nlohmann::json;
using testing::built_program;
using testing::Spawned;

// Builds one line of the driver's input: a JSON object naming window "main", the command and its
// args, ended with a newline because the driver reads one request per line.
std::string request(const std::string& command, json args) {
  return json{{"window", "main"}, {"command", command}, {"args", std::move(args)}}.dump() + "\n";
}

// Reads the first column of every row as text. A failed query is reported with its SQL and yields
// an empty vector, so the checks after it compare against nothing instead of stopping.
std::vector<std::string> column(db::Connection& conn, const std::string& sql) {
  auto rows = conn.query<std::string>(sql, [](db::Statement& s) -> db::DbResult<std::string> {
    return s.column_text(0);
  });
  EXPECT_TRUE(rows) << sql;
  return rows.value_or(std::vector<std::string>{});
}

// All twenty rounds share one data directory, and each round starts a fresh driver on it. alive,
// purged and binned carry across rounds, so each round's checks also cover every earlier round's
// writes.
TEST(Crash, KilledMidStreamKeepsEveryAnsweredWrite) {
  testing::TempDir dir;
  const std::string data = (dir / "data").string();
  // The fixed seed makes the picks, kill points and sleeps the same on every run, so a failure
  // repeats.
  std::mt19937 random(20261216);
  std::set<std::string> alive;      // created and answered, not purged
  std::set<std::string> purged;     // purge answered
  std::map<std::string, std::string> binned;  // bin answered
  int answered_writes = 0;

  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    Spawned driver({built_program("tools/tolvik-call"), "--data-dir", data});
    // Waits for the startup line before writing; rfind at 0 checks that the line begins with that
    // prefix.
    ASSERT_EQ(driver.read_line().rfind("[tolvik] db at ", 0), 0u);
    // mine starts from the records still alive from earlier rounds, so edits and purges also reach
    // rows written by a driver that was later killed.
    std::vector<std::string> mine(alive.begin(), alive.end());
    // From 30 to 149 writes per round.
    const int writes = 30 + static_cast<int>(random() % 120);
    for (int i = 0; i < writes; ++i) {
      // Picks 0 to 4 create, and so does any pick while nothing exists to target; 5 to 7 rename, 8
      // bins through "deleted" and 9 purges. For example, pick 7 sends save_item with a title
      // patch.
      const int pick = static_cast<int>(random() % 10);
      std::string line;
      std::string target;
      if (pick < 5 || mine.empty()) {
        line = request("create_item", {{"item", {{"kind", "todo"}, {"title", "r" + std::to_string(round)}}},
                                       {"now", "2026-12-16T09:00"}});
      } else {
        target = mine[random() % mine.size()];
        if (pick < 8) {
          line = request("save_item", {{"id", target},
                                       {"saveInput", {{"patch", {{"title", "t" + std::to_string(i)}}}}},
                                       {"now", "2026-12-16T09:01"}});
        } else if (pick < 9) {
          line = request("save_item", {{"id", target}, {"saveInput", {{"deleted", true}}}, {"now", "2026-12-16T09:02"}});
        } else {
          line = request("purge_item", {{"id", target}, {"now", "2026-12-16T09:03"}});
        }
      }
      ASSERT_TRUE(driver.write(line));
      // A purge in flight when the driver dies may or may not have landed.
      auto in_flight = [&] {
        if (line.find("purge_item") != std::string::npos) alive.erase(target);
      };
      // Kill at a random moment: sometimes before the answer can arrive.
      if (random() % 40 == 0) {
        in_flight();
        break;
      }
      std::string answer = driver.read_line();
      // An empty line is taken as the driver having stopped answering, and the write is treated as
      // in flight.
      if (answer.empty()) {
        in_flight();
        break;
      }
      auto a = json::parse(answer);
      // A refused write leaves the model untouched, so nothing it asked for is expected to have
      // landed.
      if (!a.contains("ok")) {
        // Only a record's own refusals are expected here, never the bridge's.
        EXPECT_TRUE(a.contains("error")) << answer;
        continue;
      }
      ++answered_writes;
      if (line.find("create_item") != std::string::npos) {
        alive.insert(a["ok"].get<std::string>());
        mine.push_back(a["ok"].get<std::string>());
      } else if (line.find("purge_item") != std::string::npos) {
        alive.erase(target);
        purged.insert(target);
        // The purged id leaves mine so later picks in this round never target it.
        std::erase(mine, target);
      } else if (line.find("\"deleted\"") != std::string::npos) {
        // The expected deleted_at is the now that the bin request sent; binning again writes the
        // same value.
        binned[target] = "2026-12-16T09:02";
      }
    }
    // Sleeps 0 to 2999 microseconds so the SIGKILL falls at varying points after the last write,
    // sometimes during its commit.
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
    driver.kill_and_wait(SIGKILL);

    auto conn = db::open(data + "/tolvik.db");
    ASSERT_TRUE(conn) << conn.error().message();
    // integrity_check answers a single row "ok" for a sound file, and foreign_key_check answers no
    // rows when nothing breaks a reference.
    EXPECT_EQ(column(*conn, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    EXPECT_TRUE(column(*conn, "PRAGMA foreign_key_check").empty());
    auto ids = column(*conn, "SELECT id FROM item");
    std::set<std::string> present(ids.begin(), ids.end());
    for (const auto& id : alive) EXPECT_TRUE(present.contains(id)) << id;
    for (const auto& id : purged) EXPECT_FALSE(present.contains(id)) << id;
    for (const auto& [id, at] : binned) {
      // Records since purged, or with a purge in flight, are skipped because their row may be
      // gone; coalesce turns a missing deleted_at into an empty text that fails the comparison.
      if (!alive.contains(id)) continue;
      auto deleted = column(*conn, "SELECT coalesce(deleted_at, '') FROM item WHERE id = '" + id + "'");
      EXPECT_EQ(deleted, std::vector<std::string>{at}) << id;
    }
  }
  // Guards against the kills or refusals leaving the checks with almost nothing to check, and
  // makes sure the purge check ran at least once.
  EXPECT_GT(answered_writes, 200);
  EXPECT_FALSE(purged.empty());
}

}  // namespace
}  // namespace tolvik
