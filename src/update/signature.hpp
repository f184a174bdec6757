// Package signatures: Ed25519 keys and signatures in their two-line text
// files (an "untrusted comment:" line, then the Base64 of the key or
// signature), verified with libsodium.
//
// Public key line: "Ed", 8 bytes of key id, 32 bytes of public key.
// Signature file: the comment line; "Ed" (over the package itself) or "ED"
// (over its 64-byte BLAKE2b hash), the key id and the 64-byte signature; a
// "trusted comment:" line; and the Base64 of a second signature, over the
// first signature followed by the trusted comment's text, so the comment
// cannot be swapped.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace tolvik::update {

struct PublicKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> key{};
};

// The build's key setting: the Base64 of the whole two-line key file.
std::expected<PublicKey, std::string> parse_public_key_setting(std::string_view base64_of_file);
// The two-line key file itself.
std::expected<PublicKey, std::string> parse_public_key_file(std::string_view file_text);

// Checks `signature_file` (the text of the file beside the package) over
// `package` with `key`, and answers its trusted comment, which the signature
// covers. Every failure's text names the signature.
std::expected<std::string, std::string> verify_package(std::string_view package, std::string_view signature_file,
                                                const PublicKey& key);

// Base64 (standard alphabet, with padding), for the key setting and tests.
std::string base64_encode(std::string_view bytes);
std::expected<std::string, std::string> base64_decode(std::string_view text);

}  // namespace tolvik::update
