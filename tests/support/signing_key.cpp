/*
 * Builds Ed25519 test keys with libsodium and writes the public key file and signature files as
 * two-line text, Base64 around a two-letter algorithm tag, the 8-byte key id and the key or
 * signature. generate() must come first, because it initialises libsodium; the other members only
 * format or sign with the stored arrays.
 */
#include "support/signing_key.hpp"

#include <sodium.h>

#include <cstdio>
#include <stdexcept>

#include "update/signature.hpp"

namespace tolvik::testing {
namespace {

std::string bytes(const std::uint8_t* data, std::size_t size) { return {reinterpret_cast<const char*>(data), size}; }

std::string detached(std::string_view message, const std::array<std::uint8_t, 64>& secret) {
  std::string sig(crypto_sign_BYTES, '\0');
  crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size(), secret.data());
  return sig;
}

}  // namespace

SigningKey SigningKey::generate() {
  if (sodium_init() < 0) throw std::runtime_error("sodium_init");
  SigningKey k;
  crypto_sign_keypair(k.public_key.data(), k.secret_key.data());
  randombytes_buf(k.key_id.data(), k.key_id.size());
  return k;
}

std::string SigningKey::public_key_file() const {
  char id[17];
  // The id is printed in hex from its last byte to its first, so bytes 01 02 … 08 print as
  // "0807060504030201".
  for (int i = 0; i < 8; ++i) std::snprintf(id + 2 * i, 3, "%02X", key_id[7 - i]);
  std::string line = "Ed" + bytes(key_id.data(), 8) + bytes(public_key.data(), 32);
  return "untrusted comment: public key " + std::string(id) + "\n" + update::base64_encode(line) + "\n";
}

std::string SigningKey::public_key_setting() const { return update::base64_encode(public_key_file()); }

std::string SigningKey::sign(std::string_view package, bool prehashed, std::string_view trusted_comment) const {
  std::string message(package);
  if (prehashed) {
    // "ED" signatures cover the 64-byte BLAKE2b hash of the package instead of the package itself.
    message.assign(crypto_generichash_BYTES_MAX, '\0');
    crypto_generichash(reinterpret_cast<unsigned char*>(message.data()), message.size(),
                       reinterpret_cast<const unsigned char*>(package.data()), package.size(), nullptr, 0);
  }
  std::string sig = detached(message, secret_key);
  std::string line = std::string(prehashed ? "ED" : "Ed") + bytes(key_id.data(), 8) + sig;
  // This second signature covers the first signature's bytes followed by the trusted comment.
  // Changing either the comment or the package signature makes it fail.
  std::string global = detached(sig + std::string(trusted_comment), secret_key);
  return "untrusted comment: signature from a test key\n" + update::base64_encode(line) + "\ntrusted comment: " +
         std::string(trusted_comment) + "\n" + update::base64_encode(global) + "\n";
}

}  // namespace tolvik::testing
