// Large answers waiting for their page to fetch them.
//
// A call whose value is large is not answered through the script message's
// reply: the shell keeps the value here under a one-time token, answers the
// message with the address to fetch, and the page reads the value from the
// app scheme, where it is parsed in the page's own process. A token is 128
// random bits, fetched once, by the window whose call it answers only, and
// forgotten when fetched, when that window goes, or after kLifetime.
//
// Used on the main thread only (replies are delivered there, and the scheme
// handler runs there).
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "shell/answer.hpp"

namespace tolvik::shell {

// A value held for its page: its kind (Ok or Error) and its JSON text,
// already checked to be JSON, as the command wrote it.
struct HeldAnswer {
  AnswerKind kind = AnswerKind::Ok;
  std::string value;
};

class AnswerStore {
 public:
  using Clock = std::chrono::steady_clock;
  using Owner = std::uint64_t;  // one per window, never used again, never 0
  static constexpr std::chrono::seconds kLifetime{30};

  // A key for a new window; its answers can be held until close_owner.
  Owner open_owner();
  // Forgets the window's answers; later holds for it are refused.
  void close_owner(Owner owner);

  // Keeps `answer` for `owner` until `now` + kLifetime and gives its token
  // (32 lowercase hex digits). Gives the answer back when it cannot be
  // held: the owner is closed, or no random token could be drawn.
  std::expected<std::string, HeldAnswer> hold(Owner owner, HeldAnswer answer, Clock::time_point now);

  // The answer under `token` when `asker` is its owner and it has not
  // expired; it is forgotten then. Another window's ask leaves it held.
  std::optional<HeldAnswer> take(std::string_view token, Owner asker, Clock::time_point now);

  // Forgets every answer that expired by `now`.
  void drop_expired(Clock::time_point now);

  std::size_t size() const { return held_.size(); }

 private:
  struct Entry {
    Owner owner;
    Clock::time_point expires;
    HeldAnswer answer;
  };
  Owner next_owner_ = 1;
  std::set<Owner> open_;
  std::unordered_map<std::string, Entry> held_;
};

// 128 bits from the system's random source as 32 lowercase hex digits; none
// when the source fails.
std::optional<std::string> random_token();

}  // namespace tolvik::shell
