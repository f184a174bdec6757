// The version a package's signature vouches for. The signer names it in the
// signature's trusted comment, "tolvik VERSION", which the signature covers,
// so neither the update server's answer nor anyone on the way can pass an
// old package off as a new one.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace tolvik::update {

inline constexpr std::string_view kSignedProductName = "tolvik";

// The VERSION word of a trusted comment "tolvik VERSION" (words after it are
// not read); empty when the comment does not begin with the product's name
// and a version word.
std::optional<std::string> signed_version(std::string_view trusted_comment);

// Succeeds when the comment names a version equal to `offered` that is newer
// than `running`. The failure texts of a missing or different version name
// the signature.
std::expected<void, std::string> check_signed_version(std::string_view trusted_comment, std::string_view offered,
                                                      std::string_view running);

}  // namespace tolvik::update
