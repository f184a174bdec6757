/*
 * Checks the readers that turn stored column text back into model values, and the writer that
 * splits a reminder into its two columns. An unknown word must fail with an UnreadableValue that
 * names the column and keeps the text exactly as read. Reminders are also written and then read
 * back, to show the two directions agree.
 */
#include "model/stored.hpp"

#include <gtest/gtest.h>

namespace tolvik::model {
namespace {

// The failure of a stored-word reader, or none when it read a value.
template <auto Read>
std::optional<UnreadableValue> failure(std::string_view word) {
  // Read is any stored-word reader passed as a template argument; keeping only its error lets
  // readers of different value types share the one function-pointer type used by the cases below.
  auto r = Read(word);
  if (r) return std::nullopt;
  return r.error();
}

TEST(StoredWords, UnknownWordsAreUnreadableNamingColumnAndText) {
  struct Case {
    std::optional<UnreadableValue> (*read)(std::string_view);
    std::string_view word;
    std::string_view column;
  };
  const Case cases[] = {
      {failure<read_stored_item_kind>, "task", "kind"},
      {failure<read_stored_item_kind>, "Todo", "kind"},
      {failure<read_stored_item_status>, "Open", "status"},
      {failure<read_stored_container_status>, "active", "status"},
      {failure<read_stored_container_status>, "", "status"},
      {failure<read_stored_tag_color>, "red", "color"},
      {failure<read_stored_link_provenance>, "Inferred", "provenance"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.read(c.word), UnreadableValue::make(std::string(c.column), std::string(c.word))) << c.word;
  }

  // Each reader has its own spelling: lower case for kinds, item statuses, colours and provenance,
  // but capitalised "Archived" for a container, which is why "active" fails above.
  EXPECT_EQ(read_stored_item_kind("event"), ItemKind::Event);
  EXPECT_EQ(read_stored_item_status("cancelled"), ItemStatus::Cancelled);
  EXPECT_EQ(read_stored_container_status("Archived"), ContainerStatus::Archived);
  EXPECT_EQ(read_stored_tag_color("teal"), TagColor::Teal);
  EXPECT_EQ(read_stored_link_provenance("manual"), LinkProvenance::Manual);
}

// The rule column decides. With no rule the value is ignored, "on_due" ignores its value, and the
// two "before" rules need a value but accept zero and negatives. A missing value or an unknown
// rule is an error against reminder_rule that carries the rule text, never the value.
TEST(StoredWords, ReminderFromItsTwoColumns) {
  using Opt = std::optional<Reminder>;
  struct Case {
    std::optional<std::string_view> rule;
    std::optional<std::int64_t> value;
    Stored<Opt> expected;
  };
  // The column is always reminder_rule, even when the value column is the one that is missing.
  const auto unreadable = [](std::string rule) {
    return std::unexpected(UnreadableValue::make("reminder_rule", std::move(rule)));
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, Opt{}},
      {std::nullopt, 30, Opt{}},  // a stray value without a rule is no reminder
      {"on_due", std::nullopt, Opt{Reminder::on_due()}},
      {"on_due", 15, Opt{Reminder::on_due()}},
      {"minutes_before", 60, Opt{Reminder::minutes_before(60)}},
      {"minutes_before", -5, Opt{Reminder::minutes_before(-5)}},
      {"minutes_before", 0, Opt{Reminder::minutes_before(0)}},
      {"days_before", 2, Opt{Reminder::days_before(2)}},
      {"days_before", std::nullopt, unreadable("days_before")},
      {"minutes_before", std::nullopt, unreadable("minutes_before")},
      {"onDue", std::nullopt, unreadable("onDue")},
      {"hours_before", 1, unreadable("hours_before")},
      {"", 1, unreadable("")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_stored_reminder(c.rule, c.value), c.expected) << c.rule.value_or("NULL");
  }
}

// The writer is the inverse: no reminder gives two NULLs, and only rules with an amount store a
// value.
TEST(StoredWords, ReminderColumnsToWrite) {
  EXPECT_EQ(to_stored(std::optional<Reminder>{}), (StoredReminder{std::nullopt, std::nullopt}));
  EXPECT_EQ(to_stored(Reminder::on_due()), (StoredReminder{"on_due", std::nullopt}));
  EXPECT_EQ(to_stored(Reminder::minutes_before(60)), (StoredReminder{"minutes_before", 60}));
  EXPECT_EQ(to_stored(Reminder::days_before(2)), (StoredReminder{"days_before", 2}));
  // An OnDue whose amount was set by hand still stores a NULL value.
  EXPECT_EQ(to_stored(Reminder{Reminder::Rule::OnDue, 9}), (StoredReminder{"on_due", std::nullopt}));

  // A round trip through the columns, including a negative day count, must give back the same
  // reminder.
  for (auto r : {Reminder::on_due(), Reminder::minutes_before(5), Reminder::days_before(-1)}) {
    auto s = to_stored(r);
    EXPECT_EQ(read_stored_reminder(s.rule, s.value), Stored<std::optional<Reminder>>(r));
  }
}

}  // namespace
}  // namespace tolvik::model
