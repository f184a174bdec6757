/*
 * Tests the update commands through the command layer with a recording event sink, and the
 * settings read from the environment for the test service and the updater. The download test
 * serves a manifest, package and signature from a loopback server, then checks what the main
 * window is told.
 */
#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "beta/service_settings.hpp"
#include "commands/dispatch.hpp"
#include "commands/registry.hpp"
#include "support/loopback_server.hpp"
#include "support/signing_key.hpp"
#include "support/temp_dir.hpp"
#include "commands/update.hpp"
#include "update/settings.hpp"

namespace tolvik::update {
namespace {

using testing::CannedAnswer;
using testing::LoopbackServer;

// Records each event with its target window; broadcasts are stored under window "*", so a check
// for "main" tells them apart. The mutex guards sent against emits that arrive together.
class RecordingSink final : public commands::EventSink {
 public:
  void emit_all(model::events::Event event, const std::string& payload) override { emit_to("*", event, payload); }
  void emit_to(const std::string& window, model::events::Event event, const std::string& payload) override {
    std::lock_guard lock(mutex);
    sent.push_back({window, std::string(model::events::name_of(event)), nlohmann::json::parse(payload)});
  }
  struct Sent {
    std::string window, event;
    nlohmann::json payload;
  };
  std::mutex mutex;
  std::vector<Sent> sent;
};

TEST(UpdateCommands, DownloadProgressReachesTheMainWindowAddedUp) {
  testing::TempDir dir;
  const auto key = testing::SigningKey::generate();
  // Three full reports plus 123 bytes allow at most four Progress events between Started and
  // Finished, hence the bound of six below.
  const std::string package(3 * kProgressReportBytes + 123, 'p');
  LoopbackServer server({{"/v1/update/linux/x86_64/0.1.0",
                          {200, R"({"version":"0.2.0","notes":null,"url":"{base}/pkg"})", true, std::nullopt,
                           "application/json"}},
                         {"/pkg", {200, package}},
                         {"/pkg.sig", {200, key.sign(package)}}});
  Updater updater({server.base(), key.public_key_setting(), "0.1.0", "linux", "x86_64", dir / "tolvik"});
  RecordingSink sink;
  // Only the updater and the sink are set; the commands take both from here.
  commands::Managed managed;
  managed.updater = &updater;
  managed.events = &sink;

  auto found = commands::check_update(managed);
  ASSERT_TRUE(found) << found.error().message;
  ASSERT_TRUE(found->has_value());
  nlohmann::ordered_json info = **found;
  // The command's answer holds version and notes only, without the package url.
  EXPECT_EQ(info.dump(), R"({"version":"0.2.0","notes":null})");

  auto installed = commands::download_and_install_update(managed, "0.2.0");
  ASSERT_TRUE(installed) << installed.error().message;
  ASSERT_GE(sink.sent.size(), 3u);
  std::int64_t received = 0;
  for (const auto& s : sink.sent) {
    // Every event goes to main by name and none as a broadcast.
    EXPECT_EQ(s.window, "main");
    EXPECT_EQ(s.event, "tolvik://update-download");
    if (s.payload["event"] == "Progress") received += s.payload["chunkLength"].get<std::int64_t>();
  }
  EXPECT_EQ(sink.sent.front().payload, nlohmann::json::parse(R"({"event":"Started","contentLength":)" +
                                                             std::to_string(package.size()) + "}"));
  EXPECT_EQ(sink.sent.back().payload, nlohmann::json::parse(R"({"event":"Finished"})"));
  EXPECT_EQ(received, static_cast<std::int64_t>(package.size()));
  // Gathered into reports, not one event per network read.
  EXPECT_LE(sink.sent.size(), 2u + 4u);
  EXPECT_EQ(testing::read_file(dir / "tolvik"), package);
}

TEST(UpdateCommands, AProcessWithoutTheFacilityAnswersThemWithAnError) {
  // An empty Managed has no updater; both commands are found in the registry and answer with an
  // Error outcome carrying the message.
  commands::Managed managed;
  for (const char* name : {"check_update", "download_and_install_update"}) {
    const auto* entry = commands::find_command(name);
    ASSERT_NE(entry, nullptr) << name;
    auto outcome = entry->call(managed, nlohmann::json{{"version", "0.2.0"}});
    ASSERT_EQ(outcome.kind, commands::Outcome::Kind::Error) << name;
    EXPECT_EQ(outcome.value()["message"], "no updater in this process") << name;
  }
}

TEST(ServiceSettings, ComeFromTheEnvironmentWithTheirDefaults) {
  using Env = std::map<std::string, std::string>;
  // Adapts a map to the getter service_settings takes, giving nullopt for names not in the map.
  auto read = [](const Env& env) {
    return beta::service_settings([&](const char* name) -> std::optional<std::string> {
      auto it = env.find(name);
      return it == env.end() ? std::nullopt : std::optional(it->second);
    });
  };
  auto plain = read({});
  EXPECT_EQ(plain.access_token, std::nullopt);
  EXPECT_EQ(plain.timeout_ms, 90'000);

  auto set = read({{"TOLVIK_TEST_SERVICE_URL", "https://beta.example.test//"},
                   {"TOLVIK_TEST_SERVICE_TOKEN", "tok"},
                   {"TOLVIK_TEST_SERVICE_TIMEOUT_MS", "1500"}});
  // The trailing slashes are trimmed from the URL.
  EXPECT_EQ(set.base_url, "https://beta.example.test");
  EXPECT_EQ(set.access_token, "tok");
  EXPECT_EQ(set.timeout_ms, 1500);
  nlohmann::ordered_json j = set;
  // ordered_json keeps the field order, so the dump checks both the camelCase names and their
  // order.
  EXPECT_EQ(j.dump(), R"({"baseUrl":"https://beta.example.test","accessToken":"tok","timeoutMs":1500})");

  // A timeout that is zero, negative or not a whole number falls back to the default.
  for (const char* bad : {"0", "-5", "soon", "15s"})
    EXPECT_EQ(read({{"TOLVIK_TEST_SERVICE_TIMEOUT_MS", bad}}).timeout_ms, 90'000) << bad;

  auto update = settings_from_environment([](const char* name) -> std::optional<std::string> {
    if (std::string(name) == "TOLVIK_UPDATE_URL") return "http://127.0.0.1:9";
    return std::nullopt;
  });
  // Only TOLVIK_UPDATE_URL is set; the version comes from the build, and the executable path is
  // filled in even so.
  EXPECT_EQ(update.endpoint, "http://127.0.0.1:9");
  EXPECT_EQ(update.current_version, TOLVIK_VERSION);
  EXPECT_FALSE(update.executable.empty());
}

}  // namespace
}  // namespace tolvik::update
