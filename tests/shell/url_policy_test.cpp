#include <gtest/gtest.h>

#include "shell/app_uri.hpp"
#include "shell/opener.hpp"

namespace tolvik::shell {
namespace {

TEST(OpenUrlPolicy, OnlyWebAndMailAddressesLeaveTheApp) {
  const std::pair<const char*, bool> cases[] = {
      {"https://example.com/a?b=c", true},
      {"http://example.com", true},
      {"HTTPS://EXAMPLE.COM", true},
      {"mailto:someone@example.com", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"tolvik-app://localhost/index.html", false},
      {"tolvik://itm_0123", false},
      {"ftp://example.com", false},
      {"smb://host/share", false},
      {"https://", false},
      {"/etc/passwd", false},
      {"", false},
  };
  for (const auto& [url, allowed] : cases) EXPECT_EQ(check_openable_url(url).has_value(), allowed) << url;
  // A refused address never reaches the launcher.
  EXPECT_FALSE(open_url("file:///bin/sh"));
}

TEST(OpenPath, NeedsAbsoluteExistingPaths) {
  EXPECT_FALSE(open_path("relative/file.txt"));
  EXPECT_FALSE(reveal_path("relative/file.txt"));
  EXPECT_FALSE(reveal_path("/no/such/tolvik/file"));
}

TEST(AppUri, OnlyTheAppOriginCounts) {
  EXPECT_EQ(app_page_uri("index.html"), "tolvik-app://localhost/index.html");
  EXPECT_EQ(app_page_uri("/capture.html"), "tolvik-app://localhost/capture.html");
  const std::pair<const char*, bool> cases[] = {
      {"tolvik-app://localhost/index.html", true},
      {"tolvik-app://localhost/calendar/lab?x=1#y", true},
      {"TOLVIK-APP://localhost/", true},
      {"tolvik-app://evil/index.html", false},
      {"tolvik-app://localhost:8080/", false},
      {"tolvik-app://user@localhost/", false},
      {"https://localhost/", false},
      {"file:///tmp/dropped.html", false},
      {"about:blank", false},
      {"data:text/html,hi", false},
      {"", false},
  };
  for (const auto& [uri, ok] : cases) EXPECT_EQ(is_app_uri(uri), ok) << uri;
}

}  // namespace
}  // namespace tolvik::shell
