/*
 * Checks an update package against a signature file with libsodium's Ed25519 and generic hash. A
 * public key file and a four-line signature file are split into lines and their Base64 lines
 * decoded. verify_package then checks, in order, the algorithm tag, the key id, the package
 * signature, and a second signature that covers the trusted comment. It answers the comment text,
 * which is only returned once both signatures hold.
 */
#include "update/signature.hpp"

#include <sodium.h>

#include <algorithm>
#include <vector>

namespace tolvik::update {
namespace {

bool sodium_ready() {
  // sodium_init answers 0, or 1 when already set up, and -1 on failure; the static keeps the first
  // answer for every later call.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

constexpr std::string_view kUntrusted = "untrusted comment:";
constexpr std::string_view kTrusted = "trusted comment: ";

}  // namespace

std::string base64_encode(std::string_view bytes) {
  (void)sodium_ready();
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  // The encoded length counts the terminating zero: 3 bytes give a length of 5 and a 4-character
  // result.
  out.resize(out.size() - 1);  // the terminating zero
  return out;
}

std::expected<std::string, std::string> base64_decode(std::string_view text) {
  if (!sodium_ready()) return std::unexpected(std::string("the signature library did not start"));
  // Every 4 characters decode to at most 3 bytes, and the extra 3 covers a short last group.
  // Whitespace is skipped, and any text left after the decoded part is refused.
  std::string out(text.size() / 4 * 3 + 3, '\0');
  std::size_t length = 0;
  const char* end = nullptr;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), " \t\r\n",
                        &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size())
    return std::unexpected(std::string("not Base64 text"));
  out.resize(length);
  return out;
}

std::expected<PublicKey, std::string> parse_public_key_file(std::string_view file_text) {
  auto lines = lines_of(file_text);
  if (lines.size() != 2 || !lines[0].starts_with(kUntrusted))
    return std::unexpected(std::string("the update signature key is not a two-line key file"));
  auto raw = base64_decode(lines[1]);
  // The 42 bytes are laid out as a 2-byte tag at 0, an 8-byte key id at 2 and a 32-byte key at 10,
  // matching the copies below.
  if (!raw || raw->size() != 42 || raw->compare(0, 2, "Ed") != 0)
    return std::unexpected(std::string("the update signature key line is not an Ed25519 public key"));
  PublicKey key;
  std::copy_n(raw->begin() + 2, 8, key.key_id.begin());
  std::copy_n(raw->begin() + 10, 32, key.key.begin());
  return key;
}

std::expected<PublicKey, std::string> parse_public_key_setting(std::string_view base64_of_file) {
  // Said without the word for a failed check: nothing was downloaded or refused.
  if (base64_of_file.empty()) return std::unexpected(std::string("this copy has no update key, so it cannot install updates"));
  // The setting is Base64 of the whole key file, whose second line is itself Base64 again.
  auto file = base64_decode(base64_of_file);
  if (!file) return std::unexpected("the update signature key setting is not Base64 text");
  return parse_public_key_file(*file);
}

std::expected<std::string, std::string> verify_package(std::string_view package, std::string_view signature_file,
                                                const PublicKey& key) {
  if (!sodium_ready()) return std::unexpected(std::string("the signature library did not start"));
  auto lines = lines_of(signature_file);
  if (lines.size() != 4 || !lines[0].starts_with(kUntrusted) || !lines[2].starts_with(kTrusted))
    return std::unexpected(std::string("the update signature file is not in the expected form"));
  auto signature = base64_decode(lines[1]);
  // The 74 bytes are the 2-byte tag, the 8-byte key id, and the 64-byte signature read from offset
  // 10.
  if (!signature || signature->size() != 74)
    return std::unexpected(std::string("the update signature line cannot be read"));
  const std::string algorithm = signature->substr(0, 2);
  if (algorithm != "Ed" && algorithm != "ED")
    return std::unexpected("the update signature uses an unknown algorithm");
  if (!std::equal(key.key_id.begin(), key.key_id.end(), signature->begin() + 2,
                  [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }))
    return std::unexpected(std::string("the update signature was made with another key"));
  const auto* sig = reinterpret_cast<const unsigned char*>(signature->data() + 10);

  // "ED" signs the package's hash, so a large package need not be read twice.
  std::string hashed;
  std::string_view signed_bytes = package;
  if (algorithm == "ED") {
    hashed.resize(crypto_generichash_BYTES_MAX);
    crypto_generichash(reinterpret_cast<unsigned char*>(hashed.data()), hashed.size(),
                       reinterpret_cast<const unsigned char*>(package.data()), package.size(), nullptr, 0);
    signed_bytes = hashed;
  }
  if (crypto_sign_verify_detached(sig, reinterpret_cast<const unsigned char*>(signed_bytes.data()),
                                  signed_bytes.size(), key.key.data()) != 0)
    return std::unexpected(std::string("the update signature does not match the package"));

  auto global = base64_decode(lines[3]);
  if (!global || global->size() != crypto_sign_BYTES)
    return std::unexpected(std::string("the update signature's comment signature cannot be read"));
  // The comment's signature covers the package signature's 64 bytes followed by the comment text.
  // The comment therefore cannot be edited or moved onto another signature.
  std::string comment_signed(signature->data() + 10, 64);
  comment_signed.append(lines[2].substr(kTrusted.size()));
  if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(global->data()),
                                  reinterpret_cast<const unsigned char*>(comment_signed.data()),
                                  comment_signed.size(), key.key.data()) != 0)
    return std::unexpected(std::string("the update signature's trusted comment was altered"));
  return std::string(lines[2].substr(kTrusted.size()));
}

}  // namespace tolvik::update
