/*
 * Starts the tolvik-call driver in its HTTP mode against a scratch data folder and page folder,
 * then checks from outside how it answers. It covers command calls and event posts under /call and
 * /emit, the served pages and their policy header, and server-sent events. It also covers heads,
 * bodies and clients the driver must refuse or cut off. HttpMode spawns one driver per test and
 * learns its port from the second line the driver prints. Well-formed requests go through
 * http_request, while RawClient writes exact bytes to reach cases a normal client never sends; two
 * tests start their own driver to check start-up options.
 */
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

// A client on a raw loopback socket, for requests no well-behaved client
// sends: heads in pieces, bodies that never come, connections left idle.
class RawClient {
 public:
  // A connect error is kept in a local, so a failed connect shows up only in later calls, such as
  // send returning false.
  explicit RawClient(std::uint16_t port) : socket_(io_) {
    asio::error_code ec;
    socket_.connect({asio::ip::make_address("127.0.0.1"), port}, ec);
  }
  bool send(const std::string& bytes) {
    asio::error_code ec;
    asio::write(socket_, asio::buffer(bytes), ec);
    return !ec;
  }
  // Waits up to `ms` for bytes or the end; false when neither came.
  bool read_some(int ms) {
    // poll also reports readable when the peer has closed, so this returns true for the end too;
    // asio's read_some then gives zero bytes with an end-of-file error, which sets ended_ and
    // appends nothing.
    pollfd ready{socket_.native_handle(), POLLIN, 0};
    if (poll(&ready, 1, ms) <= 0) return false;
    char buf[4096];
    asio::error_code ec;
    std::size_t n = socket_.read_some(asio::buffer(buf), ec);
    received_.append(buf, n);
    if (ec) ended_ = true;
    return true;
  }
  // Reads until the server ends the connection, at most `ms` in all.
  bool read_to_end(int ms) {
    // Polls in 100 ms steps so the deadline is looked at that often; the result says whether the
    // server closed, not whether anything arrived.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!ended_ && std::chrono::steady_clock::now() < until) read_some(100);
    return ended_;
  }
  // The 9 characters of "HTTP/1.1 " are skipped and the next three read as the code, so "HTTP/1.1
  // 408 Request Timeout" gives 408; nothing received, as on an idle connection, gives 0.
  int status() const { return received_.starts_with("HTTP/1.1 ") ? std::stoi(received_.substr(9, 3)) : 0; }
  const std::string& received() const { return received_; }
  bool ended() const { return ended_; }

 private:
  // Each client owns its own context; the code here only makes blocking calls and never runs it.
  asio::io_context io_;
  asio::ip::tcp::socket socket_;
  std::string received_;
  bool ended_ = false;
};

class HttpMode : public ::testing::Test {
 protected:
  // Names the driver's real port, which raw requests carry so that they are not refused for their
  // host.
  std::string host_line() const { return "Host: 127.0.0.1:" + std::to_string(port_) + "\r\n"; }

  // secret.txt sits beside ui, outside the served folder, so the traversal cases have a real file
  // they must fail to reach.
  void SetUp() override {
    std::filesystem::create_directories(dir_ / "ui/assets");
    std::ofstream(dir_ / "ui/index.html") << "<!doctype html><title>main</title>";
    std::ofstream(dir_ / "ui/assets/app.js") << "console.log(1)";
    std::ofstream(dir_ / "secret.txt") << "outside";
    // Port 0 lets the system pick a free port, so drivers can run side by side; the driver reports
    // the port it got.
    driver_ = std::make_unique<Spawned>(std::vector<std::string>{built_program("tools/tolvik-call"), "--data-dir",
                                                                 (dir_ / "data").string(), "--http", "127.0.0.1:0",
                                                                 "--ui", (dir_ / "ui").string()});
    // The driver prints the database line, then the serving line, and the port parse depends on
    // reading them in this order; an ASSERT here ends the test before any request is sent.
    ASSERT_EQ(driver_->read_line().rfind("[tolvik] db at ", 0), 0u);
    std::smatch m;
    std::string serving = driver_->read_line();
    ASSERT_TRUE(std::regex_match(serving, m, std::regex(R"(\[tolvik\] serving on http://127\.0\.0\.1:(\d+)/)")))
        << serving;
    // m[1] holds the digits captured after the loopback address, so a line ending in ":41234/"
    // gives 41234.
    port_ = static_cast<std::uint16_t>(std::stoi(m[1]));
  }
  TempDir dir_;
  std::unique_ptr<Spawned> driver_;
  std::uint16_t port_ = 0;
};

TEST_F(HttpMode, CallsAnswerLikeTheRequestLines) {
  // Answers are the same JSON shapes the line mode prints: ok on success, refused for a window not
  // allowed the command or for arguments that do not parse.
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
  // create_item is used because a call that got through leaves an item behind, which the listing
  // after the loop would show.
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
  // Each case goes to both a command call and an event post, so neither route may run: 415 when
  // the type is missing or not JSON, and 403 when Origin names another origin, even the same host
  // on another port or the literal null.
  for (const auto& c : cases) {
    auto r = http_request(port_, "POST", "/call/main/create_item", create, "", c.headers);
    EXPECT_EQ(r.status, c.status) << c.name;
    auto e = http_request(port_, "POST", "/emit/main/x", "{}", "", c.headers);
    EXPECT_EQ(e.status, c.status) << c.name;
  }
  // An empty list proves no create_item in the loop ran, whatever status it got.
  auto listed = http_request(port_, "POST", "/call/main/list_all_items", "{}");
  EXPECT_EQ(listed.body, R"({"ok":[]})");
  // The served page names its own origin; its calls go through.
  auto page = http_request(port_, "POST", "/call/main/create_item", create, "",
                           {{"Content-Type", "application/json; charset=UTF-8"}, {"Origin", own}});
  EXPECT_EQ(page.status, 200);
  // The ok value is the new item's id, checked only for its itm_ prefix. The type here carries a
  // charset parameter and the Origin equals the driver's own address, and both are accepted.
  EXPECT_EQ(page.body.rfind(R"({"ok":"itm_)", 0), 0u) << page.body;
}

TEST_F(HttpMode, RefusesArgumentsNestedTooDeeply) {
  // 100000 opening then 100000 closing brackets sit under a key greet does not use; the refusal
  // names the 128-level limit, and the greet after it shows the driver still serves calls.
  std::string deep = R"({"name":"x","extra":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
  auto r = http_request(port_, "POST", "/call/main/greet", deep);
  EXPECT_EQ(r.body, R"({"refused":"invalid args for command `greet`: nested more than 128 levels deep"})");
  EXPECT_EQ(http_request(port_, "POST", "/call/main/greet", R"({"name":"y"})").status, 200);
}

TEST_F(HttpMode, RefusesEventPayloadsNestedTooDeeply) {
  // Both 100000 and 1000000 levels are refused the same way, with 400 and a plain text body rather
  // than a JSON answer, while a payload two levels deep is accepted with 204.
  for (std::size_t depth : {100'000, 1'000'000}) {
    auto r = http_request(port_, "POST", "/emit/main/deep", std::string(depth, '[') + std::string(depth, ']'));
    EXPECT_EQ(r.status, 400) << depth;
    EXPECT_EQ(r.body, "event payload nested more than 128 levels deep") << depth;
  }
  EXPECT_EQ(http_request(port_, "POST", "/emit/main/deep", "[[1]]").status, 204);
}

TEST_F(HttpMode, ServesThePagesAndNothingOutsideThem) {
  struct Case {
    std::string target;
    int status;
    std::string body;
  };
  // Unknown paths outside /assets, such as /project/prj_1, get the index page, while a missing
  // asset is 404. Dot segments, whether plain, percent-encoded or behind an encoded slash, never
  // reach secret.txt, and a percent escape that is not hex is 400.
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
  // The script is served with a JavaScript content type, found in the head.
  EXPECT_NE(http_request(port_, "GET", "/assets/app.js").head.find("text/javascript"), std::string::npos);
}

TEST_F(HttpMode, RefusesRequestsForAnotherHostName) {
  // The fifth argument sets the Host field; a name other than the driver's own address is answered
  // 421.
  auto r = http_request(port_, "POST", "/call/main/greet", R"({"name":"x"})", "evil.example:80");
  EXPECT_EQ(r.status, 421);
}

TEST_F(HttpMode, PageEventsReachEveryWindowAsServerSentEvents) {
  asio::io_context io;
  asio::ip::tcp::socket socket(io);
  socket.connect({asio::ip::make_address("127.0.0.1"), port_});
  // A raw socket is used so that the stream can be read piece by piece while it stays open.
  std::string request = "GET /events?window=main HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) + "\r\n\r\n";
  asio::write(socket, asio::buffer(request));
  std::string seen;
  // A lost event fails the test instead of holding it up.
  auto read_more = [&] {
    pollfd ready{socket.native_handle(), POLLIN, 0};
    // Each read waits at most 20 s; read_some without an error code throws if the server closes,
    // which also fails the test.
    if (poll(&ready, 1, 20000) <= 0) return false;
    char buf[1024];
    seen.append(buf, socket.read_some(asio::buffer(buf)));
    return true;
  };
  while (seen.find(": connected") == std::string::npos) ASSERT_TRUE(read_more()) << seen;
  // The event is posted as window capture with its name percent-encoded; %3A%2F%2F decodes to ://,
  // and the stream opened for main must still receive it.
  auto emitted = http_request(port_, "POST", "/emit/capture/tolvik%3A%2F%2Fagent-trace", R"({"kind":"proposal"})");
  EXPECT_EQ(emitted.status, 204);
  // Keeps reading until a data field has started after a blank line and a later blank line ends
  // it: the last blank line must lie past the one found before data, so a half-arrived event is
  // not checked.
  while (seen.find("\n\ndata:") == std::string::npos || seen.rfind("\n\n") < seen.find("\n\ndata:") + 2)
    ASSERT_TRUE(read_more()) << seen;
  EXPECT_NE(seen.find(R"(data: {"event":"tolvik://agent-trace","payload":{"kind":"proposal"}})"), std::string::npos)
      << seen;
}

// Heads and bodies the driver cannot serve get their status and the
// connection closes; a body in chunks never runs its command with nothing.
TEST_F(HttpMode, RefusesHeadsAndBodiesItCannotServe) {
  // Each request is sent raw on its own connection; the server must answer with the status and
  // then close, which read_to_end waits for.
  const std::string call = "POST /call/main/create_item HTTP/1.1\r\n" + host_line() +
                           "Content-Type: application/json\r\n";
  // 70 << 10 is 71680 bytes in one field value.
  const std::string long_field = "X-Long: " + std::string(70 << 10, 'a') + "\r\n";
  struct Case {
    std::string name;
    std::string request;
    int status;
  };
  // The first case has no blank line at all, so the 431 must come without waiting for the head to
  // end. The 413 case announces 67108865 bytes and sends none, so it is judged from the head
  // alone. A chunked body gets 411 rather than being read.
  const Case cases[] = {
      {"head without end past the limit", call + long_field, 431},
      {"ended head past the limit", call + long_field + "Content-Length: 2\r\n\r\n{}", 431},
      {"body past the limit", call + "Content-Length: 67108865\r\n\r\n", 413},
      {"chunked body", call + "Transfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n", 411},
      {"length that is not a number", call + "Content-Length: 2x\r\n\r\n{}", 400},
      {"negative length", call + "Content-Length: -1\r\n\r\n", 400},
      {"two lengths", call + "Content-Length: 2\r\nContent-Length: 3\r\n\r\n{}", 400},
  };
  for (const auto& c : cases) {
    RawClient client(port_);
    client.send(c.request);
    EXPECT_TRUE(client.read_to_end(20000)) << c.name;
    EXPECT_EQ(client.status(), c.status) << c.name << ": " << client.received().substr(0, 200);
  }
  // An empty list shows none of the cases ran create_item, including the chunked one whose body
  // was valid JSON.
  EXPECT_EQ(http_request(port_, "POST", "/call/main/list_all_items", "{}").body, R"({"ok":[]})");
}

// A head whose fields could be read two ways is refused before the command
// runs: a field name that is not one token, or a second Host line.
TEST_F(HttpMode, RefusesHeadsWhoseFieldsReadTwoWays) {
  // Connection: close makes the server end even the accepted request, so read_to_end can return
  // true in every case.
  const std::string call = "POST /call/main/greet HTTP/1.1\r\nContent-Type: application/json\r\nConnection: close\r\n";
  const std::string body = R"({"name":"x"})";
  const std::string length = "Content-Length: " + std::to_string(body.size()) + "\r\n";
  struct Case {
    std::string name;
    std::string fields;
    int status;
  };
  // The first case is the control, with one Host and names that are tokens; it must succeed, so
  // each of the others fails for its one change.
  const Case cases[] = {
      {"one Host and names that are tokens", host_line() + length, 200},
      {"space before the colon", host_line() + "Transfer-Encoding : chunked\r\n" + length, 400},
      {"tab before the colon", host_line() + "Content-Type\t: application/json\r\n" + length, 400},
      {"space inside the name", host_line() + "Content Type: application/json\r\n" + length, 400},
      {"folded line", host_line() + length + " folded\r\n", 400},
      {"empty name", host_line() + ": x\r\n" + length, 400},
      {"two Host lines, the right one last", "Host: evil.example\r\n" + host_line() + length, 400},
      {"two Host lines, the right one first", host_line() + "Host: evil.example\r\n" + length, 400},
      {"the same Host twice", host_line() + host_line() + length, 400},
  };
  for (const auto& c : cases) {
    RawClient client(port_);
    client.send(call + c.fields + "\r\n" + body);
    EXPECT_TRUE(client.read_to_end(20000)) << c.name;
    EXPECT_EQ(client.status(), c.status) << c.name << ": " << client.received().substr(0, 200);
    // The greeting appears only when the command ran, so this checks that it ran in the accepted
    // case and in no other.
    EXPECT_EQ(client.received().find("后端已就绪") != std::string::npos, c.status == 200) << c.name;
  }
}

// Clients that trickle a head, leave a body unfinished or say nothing keep
// no one else waiting: a call among 130 of them is answered, and each of
// them is ended by its deadline.
TEST_F(HttpMode, SlowAndIdleClientsNeitherStallCallsNorStayForever) {
  // 65 idle connections send nothing; 65 trickling ones send only a request line and never finish
  // the head.
  std::vector<std::unique_ptr<RawClient>> idle, trickling;
  for (int i = 0; i < 65; ++i) idle.push_back(std::make_unique<RawClient>(port_));
  for (int i = 0; i < 65; ++i) {
    trickling.push_back(std::make_unique<RawClient>(port_));
    trickling.back()->send("POST /call/main/greet HTTP/1.1\r\n");
  }
  RawClient slow_body(port_);
  // Announces 100 bytes of body and sends one.
  slow_body.send("POST /call/main/greet HTTP/1.1\r\n" + host_line() +
                 "Content-Type: application/json\r\nContent-Length: 100\r\n\r\n{");
  // This call must be answered while the 131 unfinished connections stay open.
  auto greeted = http_request(port_, "POST", "/call/main/greet", R"({"name":"小明"})");
  EXPECT_EQ(greeted.body, R"({"ok":"你好，小明！Tolvik 后端已就绪。"})");

  // Two requests on one kept-alive connection are both answered.
  RawClient kept(port_);
  const std::string greet = "POST /call/main/greet HTTP/1.1\r\n" + host_line() +
                            "Content-Type: application/json\r\nContent-Length: 12\r\n\r\n{\"name\":\"x\"}";
  kept.send(greet + greet);
  auto answers = [&] {
    std::size_t count = 0;
    // Counts the greeting's fixed tail in all bytes received so far, moving one past each match.
    for (std::size_t at = 0; (at = kept.received().find("已就绪", at)) != std::string::npos; ++at) ++count;
    return count;
  };
  // Stops at two answers, or when 20 s pass with nothing new.
  while (answers() < 2 && kept.read_some(20000)) {
  }
  EXPECT_EQ(answers(), 2u) << kept.received();

  // One byte a second keeps a head coming, but not past its deadline.
  RawClient trickle(port_);
  const std::string head = "POST /call/main/greet HTTP/1.1\r\n" + host_line();
  // Sends one byte per step, first waiting up to 1 s for a reply; the loop stops as soon as the
  // server answers, so the head is still unfinished when its time runs out and the reply must be
  // 408.
  for (std::size_t i = 0; i < head.size() && !trickle.read_some(1000); ++i) trickle.send(head.substr(i, 1));
  EXPECT_TRUE(trickle.read_to_end(30000));
  EXPECT_EQ(trickle.status(), 408) << trickle.received();

  // The slow body and every trickling head also end with 408, each within 30 s.
  EXPECT_TRUE(slow_body.read_to_end(30000));
  EXPECT_EQ(slow_body.status(), 408) << slow_body.received();
  for (auto& c : trickling) {
    EXPECT_TRUE(c->read_to_end(30000));
    EXPECT_EQ(c->status(), 408);
  }
  // Idle connections, the kept-alive one among them, close with no answer.
  for (auto& c : idle) {
    EXPECT_TRUE(c->read_to_end(30000));
    // An idle connection gets no bytes at all before it is closed.
    EXPECT_EQ(c->received(), "");
  }
  EXPECT_TRUE(kept.read_to_end(30000));
  // After its two answers, the kept-alive connection is closed without a third.
  EXPECT_EQ(answers(), 2u) << kept.received();
}

TEST_F(HttpMode, ServesThePagesWithTheApplicationsPolicyAndNoFraming) {
  const std::string policy =
      "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; "
      "font-src 'self' data:; connect-src 'self'; object-src 'none'; frame-src 'none'; base-uri 'self'; "
      "frame-ancestors 'none'";
  // The same header must be on the index page, the fallback path, an asset and a 404.
  for (const char* target : {"/", "/project/prj_1", "/assets/app.js", "/assets/missing.js"}) {
    auto r = http_request(port_, "GET", target);
    EXPECT_NE(r.head.find("\r\nContent-Security-Policy: " + policy + "\r\n"), std::string::npos)
        << target << "\n" << r.head;
  }
}

TEST(HttpModeStart, PagePolicyAllowsTheTestServiceOrigin) {
  TempDir dir;
  std::filesystem::create_directories(dir / "ui");
  std::ofstream(dir / "ui/index.html") << "<!doctype html>";
  // The variable is set only while the driver starts, because the child takes its environment at
  // spawn; unsetting it keeps it away from later tests in this process.
  setenv("TOLVIK_TEST_SERVICE_URL", "http://127.0.0.1:8123/v1/", 1);
  Spawned driver({built_program("tools/tolvik-call"), "--data-dir", (dir / "data").string(), "--http",
                  "127.0.0.1:0", "--ui", (dir / "ui").string()});
  unsetenv("TOLVIK_TEST_SERVICE_URL");
  ASSERT_EQ(driver.read_line().rfind("[tolvik] db at ", 0), 0u);
  std::smatch m;
  std::string serving = driver.read_line();
  ASSERT_TRUE(std::regex_match(serving, m, std::regex(R"(\[tolvik\] serving on http://127\.0\.0\.1:(\d+)/)")));
  auto r = http_request(static_cast<std::uint16_t>(std::stoi(m[1])), "GET", "/");
  // The service's origin is added to connect-src, without the /v1/ path.
  EXPECT_NE(r.head.find("connect-src 'self' http://127.0.0.1:8123;"), std::string::npos) << r.head;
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
