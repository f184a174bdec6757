// Release version numbers and their order.
#pragma once

#include <compare>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace tolvik::update {

// MAJOR.MINOR.PATCH with an optional leading "v" and an optional "-label"
// (a pre-release, ordered before the release it precedes).
struct Version {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;  // empty for a release

  std::strong_ordering operator<=>(const Version& other) const;
  bool operator==(const Version& other) const = default;
};

std::expected<Version, std::string> parse_version(std::string_view text);

// True when `offered` is strictly newer than `running`; an unreadable
// version on either side is an error, never "newer".
std::expected<bool, std::string> is_newer(std::string_view offered, std::string_view running);

}  // namespace tolvik::update
