#include "update/signed_version.hpp"

#include <vector>

#include "update/version.hpp"

namespace tolvik::update {
namespace {

std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> words;
  constexpr std::string_view kSpace = " \t";
  while (true) {
    const auto start = text.find_first_not_of(kSpace);
    if (start == std::string_view::npos) break;
    text.remove_prefix(start);
    const auto end = text.find_first_of(kSpace);
    words.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end);
  }
  return words;
}

}  // namespace

std::optional<std::string> signed_version(std::string_view trusted_comment) {
  const auto words = words_of(trusted_comment);
  if (words.size() < 2 || words[0] != kSignedProductName) return std::nullopt;
  return std::string(words[1]);
}

std::expected<void, std::string> check_signed_version(std::string_view trusted_comment, std::string_view offered,
                                                      std::string_view running) {
  const auto version = signed_version(trusted_comment);
  if (!version)
    return std::unexpected("the update signature names no version (its trusted comment is \"" +
                           std::string(trusted_comment) + "\", not \"" + std::string(kSignedProductName) +
                           " VERSION\")");
  auto signed_as = parse_version(*version);
  auto offered_as = parse_version(offered);
  if (!signed_as || !offered_as || *signed_as != *offered_as)
    return std::unexpected("the update signature is for version " + *version + ", not the offered " +
                           std::string(offered));
  auto newer = is_newer(*version, running);
  if (!newer) return std::unexpected(newer.error());
  if (!*newer)
    return std::unexpected("the signed version " + *version + " is not newer than the running " +
                           std::string(running));
  return {};
}

}  // namespace tolvik::update
