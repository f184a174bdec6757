#include "shared/uuid7.hpp"

#include <sys/random.h>

#include <cerrno>
#include <chrono>
#include <mutex>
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
// Adds one to the 74 random bits (the low nibble of byte 6, byte 7, the low
// six bits of byte 8 and bytes 9 to 15), leaving the version and variant bits;
// false when they were all ones.
bool increment_random_bits(Uuid& u) {
  for (int i = 15; i >= 9; --i) {
    if (++u[i] != 0) return true;
  }
  if ((u[8] & 0x3f) != 0x3f) {
    ++u[8];
    return true;
  }
  u[8] &= 0xc0;
  if (++u[7] != 0) return true;
  if ((u[6] & 0x0f) != 0x0f) {
    ++u[6];
    return true;
  }
  return false;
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
  const auto ms = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
  // Ids made by this process keep the order they were made in: within one
  // millisecond (or after the clock went back) the next id is the last one
  // plus one, so that rows written together sort in their writing order.
  static std::mutex mutex;
  static std::uint64_t last_ms = 0;
  static Uuid last{};
  std::lock_guard lock(mutex);
  if (ms > last_ms) {
    last_ms = ms;
    last = uuid7_at(ms);
  } else if (!increment_random_bits(last)) {
    last = uuid7_at(++last_ms);
  }
  return last;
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
