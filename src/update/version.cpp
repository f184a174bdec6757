/*
 * Parses release versions and orders them. parse_version strips an optional "v" and a "-label",
 * then reads three dot-separated numbers with number. is_newer parses both sides and compares them
 * with operator<=>, so an unreadable side gives an error rather than an answer.
 */
#include "update/version.hpp"

#include <charconv>

namespace tolvik::update {
namespace {

// Accepts only whole decimal digits with no leading zero. "0" and "12" pass; "", "01", "1a", "+1"
// and values past 2^64-1, which from_chars reports as out of range, fail.
std::expected<std::uint64_t, std::string> number(std::string_view part, std::string_view whole) {
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  if (part.empty() || ec != std::errc{} || end != part.data() + part.size() || (part.size() > 1 && part[0] == '0'))
    return std::unexpected("not a version number: \"" + std::string(whole) + "\"");
  return value;
}

}  // namespace

std::strong_ordering Version::operator<=>(const Version& other) const {
  if (auto c = major <=> other.major; c != 0) return c;
  if (auto c = minor <=> other.minor; c != 0) return c;
  if (auto c = patch <=> other.patch; c != 0) return c;
  // A release comes after every pre-release of the same number.
  if (pre_release.empty() || other.pre_release.empty()) return pre_release.empty() <=> other.pre_release.empty();
  return pre_release <=> other.pre_release;
}

std::expected<Version, std::string> parse_version(std::string_view text) {
  std::string_view rest = text;
  if (rest.starts_with('v')) rest.remove_prefix(1);
  Version v;
  // The first dash starts the label, so "1.2.3-a-b" has the label "a-b"; "1.2.3-" is refused.
  if (auto dash = rest.find('-'); dash != std::string_view::npos) {
    v.pre_release = std::string(rest.substr(dash + 1));
    rest = rest.substr(0, dash);
    if (v.pre_release.empty()) return std::unexpected("not a version number: \"" + std::string(text) + "\"");
  }
  std::uint64_t* parts[] = {&v.major, &v.minor, &v.patch};
  for (int i = 0; i < 3; ++i) {
    auto dot = rest.find('.');
    if ((i < 2) == (dot == std::string_view::npos))
      return std::unexpected("not a version number: \"" + std::string(text) + "\"");
    auto read = number(rest.substr(0, dot), text);
    if (!read) return std::unexpected(read.error());
    *parts[i] = *read;
    rest = dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
  }
  return v;
}

std::expected<bool, std::string> is_newer(std::string_view offered, std::string_view running) {
  auto a = parse_version(offered);
  if (!a) return std::unexpected(a.error());
  auto b = parse_version(running);
  if (!b) return std::unexpected(b.error());
  return *a > *b;
}

}  // namespace tolvik::update
