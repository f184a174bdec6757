/*
 * Checks the connect-src directive that startup::page_policy builds. The value looked up under
 * TOLVIK_TEST_SERVICE_URL, through an injected lookup, is cut down to its scheme, host and port
 * and then added after 'self'. The value is left out when it is absent or when it carries a
 * directive of its own.
 */
#include <gtest/gtest.h>

#include <map>

#include "startup/page_policy.hpp"

namespace tolvik::app {
namespace {

std::string policy_with(std::optional<std::string> address) {
  return startup::page_policy([&](const char* name) -> std::optional<std::string> {
    if (std::string(name) == "TOLVIK_TEST_SERVICE_URL") return address;
    return std::nullopt;
  });
}

// Cuts the text from "connect-src" up to the next ';'. When no ';' follows, npos minus the start
// still runs to the end of the string.
std::string connect_of(const std::string& policy) {
  auto from = policy.find("connect-src");
  return policy.substr(from, policy.find(';', from) - from);
}

TEST(PagePolicy, LetsPageScriptReachExactlyTheTestServiceOrigin) {
  // The path "/v1/" and the trailing slash are dropped, while an explicit port such as 8123 is
  // kept.
  EXPECT_EQ(connect_of(policy_with("https://beta.example.test/v1/")), "connect-src 'self' https://beta.example.test");
  EXPECT_EQ(connect_of(policy_with("http://127.0.0.1:8123")), "connect-src 'self' http://127.0.0.1:8123");
  EXPECT_EQ(connect_of(policy_with(std::nullopt)), "connect-src 'self'");
  // An address that would smuggle in a directive of its own is left out.
  EXPECT_EQ(connect_of(policy_with("https://x.test; script-src *")), "connect-src 'self'");
}

}  // namespace
}  // namespace tolvik::app
