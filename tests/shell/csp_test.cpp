/*
 * Checks the page content security policy: the default text directive by directive, connect
 * addresses reduced to origins and added to connect-src, and web_origin's parsing, which refuses
 * anything that is not a plain http or https origin.
 */
#include <gtest/gtest.h>

#include "page_files/csp.hpp"

namespace tolvik::page_files {
namespace {

TEST(ContentSecurityPolicy, DefaultPolicyDirectiveByDirective) {
  EXPECT_EQ(*content_security_policy(),
            "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
            "img-src 'self' data: blob:; font-src 'self' data:; connect-src 'self'; "
            "object-src 'none'; frame-src 'none'; base-uri 'self'");
}

TEST(ContentSecurityPolicy, ConnectAddressesBecomeOrigins) {
  std::vector<std::string> addresses{"https://test.example.com/v1/ai", "http://127.0.0.1:8787"};
  auto policy = content_security_policy(addresses);
  ASSERT_TRUE(policy) << policy.error();
  // The origins keep the addresses' order and follow 'self'; the path /v1/ai is dropped.
  EXPECT_NE(policy->find("connect-src 'self' https://test.example.com http://127.0.0.1:8787; object-src"),
            std::string::npos)
      << *policy;
}

TEST(ContentSecurityPolicy, OriginsOfAddresses) {
  // Scheme and host are lowercased, path, query and fragment are dropped, and port and IPv6
  // brackets are kept.
  const std::pair<const char*, const char*> good[] = {
      {"https://a.example", "https://a.example"},
      {"HTTP://A.example:8080/path?q#f", "http://a.example:8080"},
      {"http://[::1]:9000/", "http://[::1]:9000"},
  };
  for (const auto& [address, origin] : good) {
    auto got = web_origin(address);
    ASSERT_TRUE(got) << address << ": " << got.error();
    EXPECT_EQ(*got, origin);
  }
  // Anything that could smuggle a directive or another scheme in is refused.
  const char* bad[] = {"",
                       "not a url",
                       "ftp://a.example",
                       "javascript:alert(1)",
                       "https://a.example; script-src *",
                       "https://a.ex%3Bample",
                       "https://user:pw@a.example",
                       "https:///nohost"};
  for (const char* address : bad) EXPECT_FALSE(web_origin(address)) << address;
  std::vector<std::string> one_bad{"https://ok.example", "https://x; object-src *"};
  // One bad address makes the whole policy fail rather than being skipped.
  EXPECT_FALSE(content_security_policy(one_bad));
}

}  // namespace
}  // namespace tolvik::page_files
