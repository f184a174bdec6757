#include "shared/uuid7.hpp"

#include <sys/random.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace tolvik::shared {

namespace {
void fill_random(std::uint8_t* out, std::size_t len) {
  while (len > 0) {
    ssize_t n = getrandom(out, len, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      // No entropy source at all is not something the program can recover from.
      throw std::runtime_error("getrandom failed");
    }
    out += n;
    len -= static_cast<std::size_t>(n);
  }
}
}  // namespace

Uuid uuid7_at(std::uint64_t ms) {
  Uuid u{};
  fill_random(u.data() + 6, 10);
  for (int i = 0; i < 6; ++i) u[i] = static_cast<std::uint8_t>(ms >> (8 * (5 - i)));
  u[6] = static_cast<std::uint8_t>(0x70 | (u[6] & 0x0f));  // version 7
  u[8] = static_cast<std::uint8_t>(0x80 | (u[8] & 0x3f));  // RFC 4122 variant
  return u;
}

Uuid uuid7() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  return uuid7_at(static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
}

std::string uuid_simple(const Uuid& uuid) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(32);
  for (auto byte : uuid) {
    out.push_back(kHex[byte >> 4]);
    out.push_back(kHex[byte & 0x0f]);
  }
  return out;
}

}  // namespace tolvik::shared
