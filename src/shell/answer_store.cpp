/*
 * Keeps large answers under one-time random tokens, each tied to the window key it was held for.
 * `hold` refuses closed keys and records an expiry. `take` hands an entry only to its owner and
 * erases it. Both sweep expired entries first, so a stale token is never served.
 */
#include "shell/answer_store.hpp"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <iterator>

namespace tolvik::shell {

// Loops because getrandom may fill fewer bytes than asked; an interrupted call is retried, and any
// other failure or a zero result gives no token.
std::optional<std::string> random_token() {
  std::array<unsigned char, 16> bits{};
  std::size_t filled = 0;
  while (filled < bits.size()) {
    const ssize_t got = getrandom(bits.data() + filled, bits.size() - filled, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return std::nullopt;
    filled += static_cast<std::size_t>(got);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  token.reserve(bits.size() * 2);
  // Each byte becomes two digits, high nibble first: 0xA7 gives "a7", so 16 bytes give 32
  // characters.
  for (unsigned char b : bits) {
    token.push_back(kHex[b >> 4]);
    token.push_back(kHex[b & 0xF]);
  }
  return token;
}

AnswerStore::Owner AnswerStore::open_owner() {
  const Owner owner = next_owner_++;
  open_.insert(owner);
  return owner;
}

void AnswerStore::close_owner(Owner owner) {
  open_.erase(owner);
  std::erase_if(held_, [owner](const auto& entry) { return entry.second.owner == owner; });
}

std::expected<std::string, HeldAnswer> AnswerStore::hold(Owner owner, HeldAnswer answer, Clock::time_point now) {
  if (!open_.contains(owner)) return std::unexpected(std::move(answer));
  drop_expired(now);
  auto token = random_token();
  // 128 random bits do not repeat; a repeat would mean a broken source.
  if (!token || held_.contains(*token)) return std::unexpected(std::move(answer));
  held_.emplace(*token, Entry{owner, now + kLifetime, std::move(answer)});
  return *std::move(token);
}

std::optional<HeldAnswer> AnswerStore::take(std::string_view token, Owner asker, Clock::time_point now) {
  drop_expired(now);
  auto it = held_.find(std::string(token));
  // A token asked for by another window is not erased, so its rightful owner can still fetch it.
  if (it == held_.end() || it->second.owner != asker) return std::nullopt;
  HeldAnswer answer = std::move(it->second.answer);
  held_.erase(it);
  return answer;
}

void AnswerStore::drop_expired(Clock::time_point now) {
  // An entry expiring exactly at `now` counts as expired: held at t, it is gone at t + 30 s.
  std::erase_if(held_, [now](const auto& entry) { return entry.second.expires <= now; });
}

}  // namespace tolvik::shell
