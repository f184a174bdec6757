/*
 * Reads the version a signature's trusted comment vouches for and holds an update to it. The
 * comment must be exactly the product name, one space and one word. That word must be the offered
 * text unchanged, must be a readable version, and must be newer than the running one. Each refusal
 * comes back as a message.
 */
#include "update/signed_version.hpp"

#include "update/version.hpp"

namespace tolvik::update {

std::optional<std::string> signed_version(std::string_view trusted_comment) {
  if (!trusted_comment.starts_with(kSignedProductName)) return std::nullopt;
  trusted_comment.remove_prefix(kSignedProductName.size());
  if (!trusted_comment.starts_with(' ')) return std::nullopt;
  trusted_comment.remove_prefix(1);
  // After the name and one space, "tolvik 1.4.0" leaves "1.4.0". "tolvik  1.4.0" and "tolvik
  // 1.4.0\n" are refused because whitespace is left over, and so is "tolvik " with nothing after
  // it.
  if (trusted_comment.empty() || trusted_comment.find_first_of(" \t\r\n") != std::string_view::npos)
    return std::nullopt;
  return std::string(trusted_comment);
}

std::expected<void, std::string> check_signed_version(std::string_view trusted_comment, std::string_view offered,
                                                      std::string_view running) {
  const auto version = signed_version(trusted_comment);
  if (!version)
    return std::unexpected("the update signature names no version (its trusted comment is \"" +
                           std::string(trusted_comment) + "\", not \"" + std::string(kSignedProductName) +
                           " VERSION\")");
  // The very text offered: a spelling that reads as the same number is
  // another comment than the one the release was signed with.
  if (*version != offered || !parse_version(*version))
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
