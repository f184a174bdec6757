#include <gtest/gtest.h>

#include <asio.hpp>
#include <poll.h>

#include <fstream>
#include <regex>

#include "support/process.hpp"
#include "support/temp_dir.hpp"
#include "support/http_client.hpp"

namespace tolvik {
namespace {

using testing::built_program;
using testing::http_request;
using testing::Spawned;
using testing::TempDir;

class HttpMode : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_ / "ui/assets");
    std::ofstream(dir_ / "ui/index.html") << "<!doctype html><title>main</title>";
    std::ofstream(dir_ / "ui/assets/app.js") << "console.log(1)";
    std::ofstream(dir_ / "secret.txt") << "outside";
    driver_ = std::make_unique<Spawned>(std::vector<std::string>{built_program("tools/tolvik-call"), "--data-dir",
                                                                 (dir_ / "data").string(), "--http", "127.0.0.1:0",
                                                                 "--ui", (dir_ / "ui").string()});
    ASSERT_EQ(driver_->read_line().rfind("[tolvik] db at ", 0), 0u);
    std::smatch m;
    std::string serving = driver_->read_line();
    ASSERT_TRUE(std::regex_match(serving, m, std::regex(R"(\[tolvik\] serving on http://127\.0\.0\.1:(\d+)/)")))
        << serving;
    port_ = static_cast<std::uint16_t>(std::stoi(m[1]));
  }
  TempDir dir_;
  std::unique_ptr<Spawned> driver_;
  std::uint16_t port_ = 0;
};

TEST_F(HttpMode, CallsAnswerLikeTheRequestLines) {
  auto ok = http_request(port_, "POST", "/call/main/greet", R"({"name":"小明"})");
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(ok.body, R"({"ok":"你好，小明！Tolvik 后端已就绪。"})");
  auto refused = http_request(port_, "POST", "/call/capture/greet", R"({"name":"x"})");
  EXPECT_EQ(refused.body, R"({"refused":"command `greet` is not allowed for window `capture`"})");
  auto bad = http_request(port_, "POST", "/call/main/greet", "{");
  EXPECT_EQ(bad.body, R"({"refused":"invalid args for command `greet`: not valid JSON"})");
}

// A web page of another site can send a plain-text or form POST without
// asking first, and every request it makes names its origin: neither may
// reach a command.
TEST_F(HttpMode, RefusesCallsThatAreNotJsonOrComeFromAnotherOrigin) {
  const std::string create = R"({"item":{"kind":"todo","title":"x"},"now":"2026-08-01T09:30"})";
  const std::string own = "http://127.0.0.1:" + std::to_string(port_);
  struct Case {
    std::string name;
    testing::HttpHeaders headers;
    int status;
  };
  const Case cases[] = {
      {"plain text", {{"Content-Type", "text/plain"}}, 415},
      {"form", {{"Content-Type", "application/x-www-form-urlencoded"}}, 415},
      {"no type", {}, 415},
      {"another origin", {{"Content-Type", "application/json"}, {"Origin", "http://example.test"}}, 403},
      {"another port", {{"Content-Type", "application/json"}, {"Origin", "http://127.0.0.1:1"}}, 403},
      {"opaque origin", {{"Content-Type", "application/json"}, {"Origin", "null"}}, 403},
  };
  for (const auto& c : cases) {
    auto r = http_request(port_, "POST", "/call/main/create_item", create, "", c.headers);
    EXPECT_EQ(r.status, c.status) << c.name;
    auto e = http_request(port_, "POST", "/emit/main/x", "{}", "", c.headers);
    EXPECT_EQ(e.status, c.status) << c.name;
  }
  auto listed = http_request(port_, "POST", "/call/main/list_all_items", "{}");
  EXPECT_EQ(listed.body, R"({"ok":[]})");
  // The served page names its own origin; its calls go through.
  auto page = http_request(port_, "POST", "/call/main/create_item", create, "",
                           {{"Content-Type", "application/json; charset=UTF-8"}, {"Origin", own}});
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.body.rfind(R"({"ok":"itm_)", 0), 0u) << page.body;
}

TEST_F(HttpMode, RefusesArgumentsNestedTooDeeply) {
  std::string deep = R"({"name":"x","extra":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
  auto r = http_request(port_, "POST", "/call/main/greet", deep);
  EXPECT_EQ(r.body, R"({"refused":"invalid args for command `greet`: nested more than 128 levels deep"})");
  EXPECT_EQ(http_request(port_, "POST", "/call/main/greet", R"({"name":"y"})").status, 200);
}

TEST_F(HttpMode, ServesThePagesAndNothingOutsideThem) {
  struct Case {
    std::string target;
    int status;
    std::string body;
  };
  const Case cases[] = {
      {"/", 200, "<!doctype html><title>main</title>"},
      {"/project/prj_1", 200, "<!doctype html><title>main</title>"},
      {"/assets/app.js", 200, "console.log(1)"},
      {"/assets/missing.js", 404, "Not Found"},
      {"/../secret.txt", 404, "Not Found"},
      {"/assets/%2e%2e/%2e%2e/secret.txt", 404, "Not Found"},
      {"/assets/..%2f..%2fsecret.txt", 404, "Not Found"},
      {"/assets/%zz.js", 400, "Bad Request"},
  };
  for (const auto& c : cases) {
    auto r = http_request(port_, "GET", c.target);
    EXPECT_EQ(r.status, c.status) << c.target;
    EXPECT_EQ(r.body, c.body) << c.target;
  }
  EXPECT_NE(http_request(port_, "GET", "/assets/app.js").head.find("text/javascript"), std::string::npos);
}

TEST_F(HttpMode, RefusesRequestsForAnotherHostName) {
  auto r = http_request(port_, "POST", "/call/main/greet", R"({"name":"x"})", "evil.example:80");
  EXPECT_EQ(r.status, 421);
}

TEST_F(HttpMode, PageEventsReachEveryWindowAsServerSentEvents) {
  asio::io_context io;
  asio::ip::tcp::socket socket(io);
  socket.connect({asio::ip::make_address("127.0.0.1"), port_});
  std::string request = "GET /events?window=main HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) + "\r\n\r\n";
  asio::write(socket, asio::buffer(request));
  std::string seen;
  // A lost event fails the test instead of holding it up.
  auto read_more = [&] {
    pollfd ready{socket.native_handle(), POLLIN, 0};
    if (poll(&ready, 1, 20000) <= 0) return false;
    char buf[1024];
    seen.append(buf, socket.read_some(asio::buffer(buf)));
    return true;
  };
  while (seen.find(": connected") == std::string::npos) ASSERT_TRUE(read_more()) << seen;
  auto emitted = http_request(port_, "POST", "/emit/capture/tolvik%3A%2F%2Fagent-trace", R"({"kind":"proposal"})");
  EXPECT_EQ(emitted.status, 204);
  while (seen.find("\n\ndata:") == std::string::npos || seen.rfind("\n\n") < seen.find("\n\ndata:") + 2)
    ASSERT_TRUE(read_more()) << seen;
  EXPECT_NE(seen.find(R"(data: {"event":"tolvik://agent-trace","payload":{"kind":"proposal"}})"), std::string::npos)
      << seen;
}

TEST(HttpModeStart, BindsLoopbackOnly) {
  TempDir dir;
  auto r = testing::run_process({built_program("tools/tolvik-call"), "--data-dir", (dir / "d").string(), "--http",
                                 "0.0.0.0:0", "--ui", dir.path().string()});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.err, "the HTTP mode binds loopback addresses only, not 0.0.0.0\n");
}

}  // namespace
}  // namespace tolvik
