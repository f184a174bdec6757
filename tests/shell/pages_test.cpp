#include <gtest/gtest.h>

#include <webkit2/webkit2.h>

#include "page_files/csp.hpp"
#include "shell/display_support.hpp"
#include "shell/webview_support.hpp"

namespace tolvik::shell::testing {
namespace {

using nlohmann::json;
using PagesTest = WebviewTest;

TEST_F(PagesTest, PagesAreServedWithThePolicy) {
  Window& main = open("main");
  auto seen = run_js(main, R"(
    const index = await fetch('/index.html');
    const route = await fetch('/calendar/lab');
    const missing = await fetch('/missing.js');
    return {
      location: location.href,
      appScript: window.appScriptRan === true,
      inlineScript: window.inlineScriptRan === true,
      csp: index.headers.get('content-security-policy'),
      type: document.contentType,
      route: (await route.text()).includes('data-page="index"'),
      missing: missing.status,
    };)");
  ASSERT_TRUE(seen) << seen.error();
  EXPECT_EQ((*seen)["location"], "tolvik-app://localhost/index.html");
  EXPECT_EQ((*seen)["appScript"], true);
  EXPECT_EQ((*seen)["inlineScript"], false);  // script-src 'self' holds
  EXPECT_EQ((*seen)["csp"], *page_files::content_security_policy());
  EXPECT_EQ((*seen)["type"], "text/html");
  EXPECT_EQ((*seen)["route"], true);
  EXPECT_EQ((*seen)["missing"], 404);
}

TEST_F(PagesTest, ARouterPathOpensTheIndexPage) {
  Window& routed = open("main", "calendar/lab");
  auto seen = run_js(routed, "return [location.pathname, document.body.dataset.page];");
  ASSERT_TRUE(seen) << seen.error();
  EXPECT_EQ(*seen, json::parse(R"(["/calendar/lab", "index"])"));
}

// The loads a view starts and the documents it commits to.
struct LoadWatch {
  int started = 0;
  bool finished = false;
  std::vector<std::string> committed;
  static void changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
    auto* watch = static_cast<LoadWatch*>(self);
    if (event == WEBKIT_LOAD_STARTED) ++watch->started;
    if (event == WEBKIT_LOAD_COMMITTED) watch->committed.emplace_back(webkit_web_view_get_uri(view));
    if (event == WEBKIT_LOAD_FINISHED) watch->finished = true;
  }
};

TEST_F(PagesTest, TheViewNeverLeavesTheApp) {
  Window& main = open("main");
  LoadWatch watch;
  g_signal_connect(main.native_web_view(), "load-changed", G_CALLBACK(LoadWatch::changed), &watch);
  // The policy question reaches the shell before the script's answer, and an
  // allowed load would start within the next round trip; the pages' own
  // scripts keep running, so they were not navigated away.
  for (const char* target : {"https://example.com/", "file:///etc/hostname", "data:text/html,hi"}) {
    ASSERT_TRUE(run_js(main, std::string("location.href = '") + target + "'; return true;"));
    ASSERT_TRUE(run_js(main, "return true;"));
    ASSERT_TRUE(run_js(main, "return true;"));
  }
  ASSERT_TRUE(run_js(main, "return window.open('https://example.com/') === null;"));
  EXPECT_EQ(watch.started, 0);
  // A navigation the policy allows still goes through.
  ASSERT_TRUE(run_js(main, "location.href = 'tolvik-app://localhost/second.html'; return true;"));
  ASSERT_TRUE(spin_until([&] { return watch.finished; }));
  EXPECT_EQ(*run_js(main, "return document.body.dataset.page"), "second");
  g_signal_handlers_disconnect_by_data(main.native_web_view(), &watch);
  EXPECT_EQ(watch.started, 1);
  EXPECT_EQ(watch.committed, std::vector<std::string>{"tolvik-app://localhost/second.html"});
}

}  // namespace
}  // namespace tolvik::shell::testing
