/*
 * Checks AnswerStore, which keeps an answer for a window under a token until that window takes it.
 * open_owner gives an owner id, and hold stores an answer against it at a given time and returns a
 * token. When the owner is closed, hold instead gives the answer back as its error. take returns
 * an answer once, only to the same owner and only before kLifetime has passed since hold.
 * close_owner and drop_expired remove whatever is left.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "shell/answer_store.hpp"

namespace tolvik::shell {
namespace {

using namespace std::chrono_literals;
using Clock = AnswerStore::Clock;

// Times are passed as t0 plus an offset, so expiry is exact. An answer held at t0 is given at t0 +
// kLifetime - 1ms and refused at t0 + kLifetime, so reaching the lifetime already counts as
// expired.
TEST(AnswerStore, AnAnswerIsTakenOnceByItsOwnWindowBeforeItExpires) {
  const auto t0 = Clock::now();
  struct Case {
    const char* what;
    bool by_owner;
    const char* token;  // null: the token hold gave
    Clock::duration after;
    bool given;
  };
  const Case cases[] = {
      {"its window, at once", true, nullptr, 0s, true},
      {"its window, just before it expires", true, nullptr, AnswerStore::kLifetime - 1ms, true},
      {"its window, once it expired", true, nullptr, AnswerStore::kLifetime, false},
      {"another window", false, nullptr, 0s, false},
      {"a token never given", true, "0123456789abcdef0123456789abcdef", 0s, false},
      {"no token", true, "", 0s, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh store per case keeps one case's take from affecting the next.
    AnswerStore store;
    const auto owner = store.open_owner();
    const auto other = store.open_owner();
    auto token = store.hold(owner, {AnswerKind::Error, R"({"code":"db"})"}, t0);
    ASSERT_TRUE(token);
    auto taken = store.take(c.token ? c.token : *token, c.by_owner ? owner : other, t0 + c.after);
    ASSERT_EQ(taken.has_value(), c.given);
    if (taken) {
      EXPECT_EQ(taken->kind, AnswerKind::Error);
      EXPECT_EQ(taken->value, R"({"code":"db"})");
      // Used once, it is gone.
      EXPECT_FALSE(store.take(*token, owner, t0 + c.after));
    }
  }
}

TEST(AnswerStore, AnotherWindowsAskLeavesTheAnswerToItsOwner) {
  AnswerStore store;
  const auto t0 = Clock::now();
  const auto owner = store.open_owner();
  const auto other = store.open_owner();
  auto token = store.hold(owner, {AnswerKind::Ok, "[1]"}, t0);
  ASSERT_TRUE(token);
  // A take by the wrong owner is refused without using up the answer: the owner still gets it
  // afterwards.
  EXPECT_FALSE(store.take(*token, other, t0));
  auto taken = store.take(*token, owner, t0);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->value, "[1]");
}

TEST(AnswerStore, NothingOutlivesItsWindowOrItsLifetime) {
  AnswerStore store;
  const auto t0 = Clock::now();
  const auto closing = store.open_owner();
  const auto staying = store.open_owner();
  auto gone = store.hold(closing, {AnswerKind::Ok, "1"}, t0);
  auto early = store.hold(staying, {AnswerKind::Ok, "2"}, t0);
  auto late = store.hold(staying, {AnswerKind::Ok, "3"}, t0 + 10s);
  ASSERT_TRUE(gone && early && late);
  EXPECT_EQ(store.size(), 3u);

  // Closing an owner drops its held answers at once, so the count falls from 3 to 2.
  store.close_owner(closing);
  EXPECT_EQ(store.size(), 2u);
  EXPECT_FALSE(store.take(*gone, closing, t0));
  // A closed window's later answer is given back whole, not held.
  auto refused = store.hold(closing, {AnswerKind::Ok, "[4]"}, t0);
  // The refused hold returns the answer itself in its error, and the store's size stays at 2.
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().value, "[4]");
  EXPECT_EQ(store.size(), 2u);

  // Dropping at t0 + kLifetime removes the answer held at t0 but keeps the one held at t0 + 10s,
  // which is still inside its lifetime.
  store.drop_expired(t0 + AnswerStore::kLifetime);
  EXPECT_EQ(store.size(), 1u);
  EXPECT_FALSE(store.take(*early, staying, t0));
  // Taking the last answer removes it, leaving the store empty.
  EXPECT_TRUE(store.take(*late, staying, t0 + 10s));
  EXPECT_EQ(store.size(), 0u);
}

TEST(AnswerStore, TokensAre128RandomBitsInHex) {
  AnswerStore store;
  const auto owner = store.open_owner();
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    auto token = store.hold(owner, {AnswerKind::Ok, "null"}, Clock::now());
    ASSERT_TRUE(token);
    EXPECT_EQ(token->size(), 32u);
    EXPECT_EQ(token->find_first_not_of("0123456789abcdef"), std::string::npos) << *token;
    seen.insert(*token);
  }
  EXPECT_EQ(seen.size(), 200u);
  // Their first digits vary: drawn, not counted.
  std::set<char> first_digits;
  for (const auto& token : seen) first_digits.insert(token.front());
  // Tokens from a counter would share their leading digit across 200 tokens; this asks for more
  // than eight of the sixteen possible digits.
  EXPECT_GT(first_digits.size(), 8u);
}

}  // namespace
}  // namespace tolvik::shell
