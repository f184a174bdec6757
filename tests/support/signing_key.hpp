// Test keys and package signatures, made with libsodium in the same two-line
// text files the updater reads.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tolvik::testing {

struct SigningKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> public_key{};
  std::array<std::uint8_t, 64> secret_key{};

  static SigningKey generate();

  std::string public_key_file() const;
  // The updater's key setting: Base64 of the whole public key file.
  std::string public_key_setting() const;
  // The signature file for `package`: "ED" (over the hash) or "Ed". The
  // trusted comment names the version the updater tests offer.
  std::string sign(std::string_view package, bool prehashed = true,
                   std::string_view trusted_comment = "tolvik 0.2.0") const;
};

}  // namespace tolvik::testing
