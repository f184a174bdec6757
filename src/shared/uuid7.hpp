// Time-ordered UUIDs (version 7): 48 bits of Unix milliseconds, the version
// and variant bits, and random bits from the operating system. `uuid7` gives
// strictly increasing ids within the process; `uuid7_at` a random one for
// the given millisecond.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tolvik::shared {

using Uuid = std::array<std::uint8_t, 16>;

Uuid uuid7();
Uuid uuid7_at(std::uint64_t unix_millis);
// 32 lower-case hexadecimal digits, no hyphens.
std::string uuid_simple(const Uuid& uuid);

}  // namespace tolvik::shared
