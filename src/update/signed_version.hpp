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

// The VERSION of a trusted comment that is exactly "tolvik VERSION": the
// product's name, one space and one word, nothing before or after; empty
// for any other comment.
std::optional<std::string> signed_version(std::string_view trusted_comment);

// Succeeds when the comment is "tolvik " followed by `offered`, text for
// text, and that version is newer than `running`. The failure texts of a missing or different version name
// the signature.
std::expected<void, std::string> check_signed_version(std::string_view trusted_comment, std::string_view offered,
                                                      std::string_view running);

}  // namespace tolvik::update
