// The real application updates itself: Control+Shift+D opens the
// diagnostics page, whose update panel checks a loopback update server,
// downloads and verifies the signed package, puts it in place of the
// running program and restarts it; the new program then reports its own
// version.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "e2e/e2e_support.hpp"
#include "support/loopback_server.hpp"
#include "support/signing_key.hpp"

namespace tolvik::testing {
namespace {

namespace fs = std::filesystem;

// Run in every start of the application. The old version waits for the
// diagnostics page, then goes through the update panel; the new one answers
// with its version.
const char* kPageScript = R"(
  const info = await window.__TOLVIK__.invoke('beta_client_info', {});
  if (info.appVersion !== '0.1.0') return {relaunched: info.appVersion, path: location.pathname};
  const until = async (test, what) => {
    for (let i = 0; i < 600; i++) {
      const found = test();
      if (found) return found;
      await new Promise((r) => setTimeout(r, 100));
    }
    throw new Error('never came: ' + what);
  };
  const button = (text) => [...document.querySelectorAll('button')].find((b) => b.textContent === text && !b.disabled);
  await until(() => location.pathname === '/beta-diagnostics', 'the diagnostics page');
  (await until(() => button('检查更新'), 'the check button')).click();
  (await until(() => button('下载并安装'), 'the install button')).click();
  (await until(() => button('重启 Tolvik'), 'the restart button')).click();
  await new Promise((r) => setTimeout(r, 10000));
  return {stayed: document.body.innerText};
)";

TEST(AppUpdate, ShortcutOpensDiagnosticsAndAnUpdateInstallsAndRelaunches) {
  auto display = start_display();
  ASSERT_TRUE(display);
  TempDir dir;
  // A copy of the application of its own, which the update replaces.
  const fs::path app = dir / "tolvik";
  fs::copy_file(built_program("tolvik"), app);
  fs::permissions(app, fs::perms::owner_all);
  const std::string before = read_file(app);
  const std::string package = read_file(built_program("tests/tolvik_next_version"));
  ASSERT_FALSE(package.empty());

  const auto key = SigningKey::generate();
  LoopbackServer server({{"/v1/update/linux/x86_64/0.1.0",
                          {200, R"({"version":"0.9.0","notes":"测试版","url":"{base}/pkg/tolvik"})", true, std::nullopt,
                           "application/json"}},
                         {"/pkg/tolvik", {200, package}},
                         {"/pkg/tolvik.sig", {200, key.sign(package, true, "tolvik 0.9.0")}}},
                        8, std::chrono::seconds(240));
  auto script = dir / "page.js";
  std::ofstream(script) << kPageScript;
  setenv("TOLVIK_DATA_DIR", (dir / "data").c_str(), 1);
  setenv("TOLVIK_UPDATE_URL", server.base().c_str(), 1);
  setenv("TOLVIK_UPDATE_PUBKEY", key.public_key_setting().c_str(), 1);

  Spawned running({app.string(), "--debug-page-script", script.string()});
  std::string window = find_window("Tolvik");
  ASSERT_FALSE(window.empty()) << "no window named Tolvik";
  // The page needs a moment after its window maps before it listens for keys.
  // A press can also fail outright when a short-lived window of the
  // application is active just as it goes (xdotool then ends with BadWindow):
  // the window is looked up again and the press repeated.
  std::vector<std::string> lines;
  std::string last_failure;
  for (int attempt = 0; attempt < 120 && server.paths_asked().empty(); ++attempt) {
    auto keys = run_process(
        {"/usr/bin/xdotool", "windowactivate", "--sync", window, "key", "--clearmodifiers", "ctrl+shift+d"}, "", 30);
    if (keys.exit_code != 0) {
      last_failure = keys.err;
      if (auto again = find_window("Tolvik"); !again.empty()) window = again;
    }
    if (!server.paths_asked().empty()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  ASSERT_FALSE(server.paths_asked().empty()) << "Ctrl+Shift+D never opened the diagnostics page; last failed press: "
                                             << last_failure;
  lines = lines_until(running, "[tolvik] page script");
  ASSERT_FALSE(lines.empty());
  auto answer = nlohmann::json::parse(page_script_value(lines.back()), nullptr, false);
  ASSERT_TRUE(answer.is_object()) << ::testing::PrintToString(lines);
  EXPECT_EQ(answer["relaunched"], "0.9.0") << answer.dump();
  EXPECT_EQ(read_file(app), package);
  EXPECT_NE(before, package);
  EXPECT_EQ(server.paths_asked(), (std::vector<std::string>{"/v1/update/linux/x86_64/0.1.0", "/pkg/tolvik",
                                                            "/pkg/tolvik.sig"}));
  unsetenv("TOLVIK_UPDATE_URL");
  unsetenv("TOLVIK_UPDATE_PUBKEY");
}

}  // namespace
}  // namespace tolvik::testing
