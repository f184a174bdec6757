// Eight clients through the driver's loopback HTTP mode at once: no error the
// calls did not ask for, and the counts add up afterwards.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <regex>
#include <thread>

#include "support/process.hpp"
#include "support/temp_dir.hpp"
#include "support/http_client.hpp"

namespace tolvik {
namespace {

using nlohmann::json;
using testing::built_program;
using testing::http_request;

TEST(Load, EightClientsOfMixedCalls) {
  // The calls, not the disk, are under test: every write commits with a
  // full sync, so a memory-backed folder keeps the run short where there is one.
  std::error_code ec;
  const bool shm = std::filesystem::is_directory("/dev/shm", ec);
  testing::TempDir dir(shm ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path());
  std::filesystem::create_directories(dir / "ui");
  testing::Spawned driver({built_program("tools/tolvik-call"), "--data-dir", (dir / "data").string(), "--http",
                           "127.0.0.1:0", "--ui", (dir / "ui").string()});
  ASSERT_EQ(driver.read_line().rfind("[tolvik] db at ", 0), 0u);
  std::smatch m;
  std::string serving = driver.read_line();
  ASSERT_TRUE(std::regex_match(serving, m, std::regex(R"(\[tolvik\] serving on http://127\.0\.0\.1:(\d+)/)")));
  const auto port = static_cast<std::uint16_t>(std::stoi(m[1]));

  auto call = [port](const std::string& command, const json& args) {
    auto reply = http_request(port, "POST", "/call/main/" + command, args.dump());
    return reply.status == 200 ? json::parse(reply.body) : json{{"transport", reply.status}};
  };
  constexpr int kClients = 8, kCalls = 2000;
  std::atomic<int> unexpected{0}, created{0}, purged{0}, expected_errors{0};
  std::vector<std::string> first_failures[kClients];
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      auto project = call("create_project", {{"name", "load " + std::to_string(c)}, {"now", "2026-12-16T09:00"}});
      if (!project.contains("ok")) {
        ++unexpected;
        return;
      }
      const std::string project_id = project["ok"];
      std::vector<std::string> mine;
      auto fail = [&](const json& answer) {
        ++unexpected;
        if (first_failures[c].size() < 3) first_failures[c].push_back(answer.dump());
      };
      for (int i = 0; i < kCalls; ++i) {
        const int pick = i % 10;
        // Listing everything is the heavy call; a few of them are enough.
        const bool list_everything = i % 100 == 6;
        if (pick < 4 || mine.empty()) {
          auto a = call("create_item", {{"item", {{"projectId", project_id}, {"kind", "note"}, {"title", "n"}}},
                                        {"now", "2026-12-16T09:00"}});
          if (!a.contains("ok")) { fail(a); continue; }
          mine.push_back(a["ok"]);
          ++created;
        } else if (pick < 6) {
          auto a = call("save_item", {{"id", mine.back()}, {"saveInput", {{"patch", {{"title", "x" + std::to_string(i)}}}}},
                                      {"now", "2026-12-16T09:01"}});
          if (!a.contains("ok")) fail(a);
        } else if (pick < 8) {
          auto a = list_everything ? call("list_all_items", json::object())
                   : pick == 6      ? call("get_item", {{"id", mine.back()}})
                                    : call("list_sidebar", json::object());
          if (!a.contains("ok")) fail(a);
        } else if (pick == 8) {
          auto a = call("purge_item", {{"id", mine.back()}, {"now", "2026-12-16T09:02"}});
          if (!a.contains("ok")) { fail(a); continue; }
          mine.pop_back();
          ++purged;
        } else {
          // An error the call asks for: a record that is not there.
          auto a = call("get_item", {{"id", "itm_missing"}});
          if (a.contains("error") && a["error"]["code"] == "notFound") ++expected_errors;
          else fail(a);
        }
      }
    });
  }
  for (auto& t : clients) t.join();
  for (const auto& f : first_failures)
    for (const auto& line : f) ADD_FAILURE() << line;
  EXPECT_EQ(unexpected.load(), 0);
  EXPECT_EQ(expected_errors.load(), kClients * kCalls / 10);

  auto all = call("list_all_items", json::object());
  ASSERT_TRUE(all.contains("ok"));
  EXPECT_EQ(static_cast<int>(all["ok"].size()), created.load() - purged.load());
}

}  // namespace
}  // namespace tolvik
