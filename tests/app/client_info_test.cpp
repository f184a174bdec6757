/*
 * Checks that os_version turns the text of /etc/os-release, obtained through an injected reader,
 * into a "name version" string or "unknown", and that client_info carries that same string beside
 * the build's version and architecture. It also checks that client_info serializes to camel-case
 * JSON keys in a fixed order.
 */
#include <gtest/gtest.h>

#include "beta/client_info.hpp"

namespace tolvik::beta {
namespace {

TEST(ClientInfo, OsVersionNamesTheSystemAndItsVersion) {
  struct Case {
    const char* name;
    std::optional<std::string> os_release;
    const char* version;
  };
  // Missing, empty, blank-valued or non-UTF-8 content gives "unknown". Quotes and surrounding
  // blanks are stripped from values. A missing VERSION_ID leaves the name alone, and a missing
  // NAME falls back to "Linux", so VERSION_ID="12" alone gives "Linux 12".
  const Case cases[] = {
      {"file missing", std::nullopt, "unknown"},
      {"empty file", "", "unknown"},
      {"white space only", "NAME=\" \"\nVERSION_ID=\"  \t \"\n", "unknown"},
      {"not UTF-8", std::string("NAME=Debian\nVERSION_ID=\"12\xff\"\n"), "unknown"},
      {"Debian", "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n",
       "Debian GNU/Linux 12"},
      {"padded", "NAME=Ubuntu\nVERSION_ID= 24.04 \n", "Ubuntu 24.04"},
      {"no version line", "NAME=\"Arch Linux\"\nID=arch\n", "Arch Linux"},
      {"no name line", "VERSION_ID=\"12\"\n", "Linux 12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The reader also asserts that /etc/os-release is the only path asked for, and it hands back
    // the case's content unchanged.
    auto reader = [&](const std::string& path) -> std::optional<std::string> {
      EXPECT_EQ(path, "/etc/os-release");
      return c.os_release;
    };
    EXPECT_EQ(os_version(reader), c.version);
    EXPECT_EQ(client_info(reader).os_version, c.version);
  }
}

TEST(ClientInfo, CarriesTheBuildsVersionAndArchitecture) {
  auto info = client_info([](const std::string&) { return std::optional<std::string>(); });
  EXPECT_EQ(info.app_version, "0.1.0");
  EXPECT_EQ(info.arch, "x86_64");
  // ordered_json keeps keys in the order the conversion writes them, which lets the dump be
  // compared as one exact string.
  nlohmann::ordered_json j = info;
  EXPECT_EQ(j.dump(), R"({"appVersion":"0.1.0","osVersion":"unknown","arch":"x86_64"})");
}

}  // namespace
}  // namespace tolvik::beta
