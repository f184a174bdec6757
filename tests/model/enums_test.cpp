/*
 * Checks each model enumeration's two spellings: the wire word used in JSON and the stored word
 * used in storage. It also checks the parsers that map a word back to its value. Most enums use
 * the same word on both sides. ContainerStatus capitalises its stored word and has a separate
 * parser for each side. Reminder rules use camel case on the wire and snake case in storage.
 */
#include "model/enums.hpp"

#include <gtest/gtest.h>

#include "model/reminder_rule.hpp"

namespace tolvik::model {
namespace {

// One row per enum value: the value and the two words it must produce.
template <class E>
struct Words {
  E value;
  std::string_view wire;
  std::string_view stored;
};

TEST(EnumWords, WireAndStoredWordsOfEveryValue) {
  for (auto [v, wire, stored] : {Words<ItemKind>{ItemKind::Todo, "todo", "todo"},
                                 Words<ItemKind>{ItemKind::Note, "note", "note"},
                                 Words<ItemKind>{ItemKind::Event, "event", "event"}}) {
    EXPECT_EQ(to_wire(v), wire);
    EXPECT_EQ(to_stored(v), stored);
    EXPECT_EQ(parse_item_kind(stored), v);
  }
  for (auto [v, wire, stored] : {Words<ItemStatus>{ItemStatus::Open, "open", "open"},
                                 Words<ItemStatus>{ItemStatus::Done, "done", "done"},
                                 Words<ItemStatus>{ItemStatus::Scheduled, "scheduled", "scheduled"},
                                 Words<ItemStatus>{ItemStatus::Cancelled, "cancelled", "cancelled"}}) {
    EXPECT_EQ(to_wire(v), wire);
    EXPECT_EQ(to_stored(v), stored);
    EXPECT_EQ(parse_item_status(stored), v);
  }
  // ContainerStatus has a parser for each side, and each is given its own word.
  for (auto [v, wire, stored] : {Words<ContainerStatus>{ContainerStatus::Active, "active", "Active"},
                                 Words<ContainerStatus>{ContainerStatus::Archived, "archived", "Archived"},
                                 Words<ContainerStatus>{ContainerStatus::Trashed, "trashed", "Trashed"}}) {
    EXPECT_EQ(to_wire(v), wire);
    EXPECT_EQ(to_stored(v), stored);
    EXPECT_EQ(parse_stored_container_status(stored), v);
    EXPECT_EQ(parse_wire_container_status(wire), v);
  }
  const std::string_view colours[] = {"blue", "purple", "teal", "orange", "pink", "green"};
  // Colours are matched by index against kTagColors, so that array's order must match this list.
  for (std::size_t i = 0; i < kTagColors.size(); ++i) {
    EXPECT_EQ(to_wire(kTagColors[i]), colours[i]);
    EXPECT_EQ(to_stored(kTagColors[i]), colours[i]);
    EXPECT_EQ(parse_tag_color(colours[i]), kTagColors[i]);
  }
  for (auto [v, wire, stored] : {Words<LinkProvenance>{LinkProvenance::Inferred, "inferred", "inferred"},
                                 Words<LinkProvenance>{LinkProvenance::Manual, "manual", "manual"}}) {
    EXPECT_EQ(to_wire(v), wire);
    EXPECT_EQ(to_stored(v), stored);
    EXPECT_EQ(parse_link_provenance(stored), v);
  }
  EXPECT_EQ(to_wire(TodayBand::Overdue), "overdue");
  EXPECT_EQ(to_wire(TodayBand::Timed), "timed");
  EXPECT_EQ(to_wire(TodayBand::Unscheduled), "unscheduled");

  using R = Reminder::Rule;
  // Reminder rules are only written here; no parser for them is checked.
  for (auto [v, wire, stored] : {Words<R>{R::OnDue, "onDue", "on_due"},
                                 Words<R>{R::MinutesBefore, "minutesBefore", "minutes_before"},
                                 Words<R>{R::DaysBefore, "daysBefore", "days_before"}}) {
    EXPECT_EQ(to_wire(v), wire);
    EXPECT_EQ(to_stored(v), stored);
  }
}

TEST(EnumWords, ParsingIsExactAndCaseSensitive) {
  // Case changes, surrounding spaces, empty text and other words all miss.
  for (std::string_view word : {"Todo", "TODO", "todo ", " todo", "", "task"}) {
    EXPECT_EQ(parse_item_kind(word), std::nullopt) << word;
  }
  for (std::string_view word : {"Open", "closed", "canceled", ""}) {
    EXPECT_EQ(parse_item_status(word), std::nullopt) << word;
  }
  // Each side of ContainerStatus refuses the other side's words.
  for (std::string_view word : {"active", "archived", "trashed", "ACTIVE", ""}) {
    EXPECT_EQ(parse_stored_container_status(word), std::nullopt) << word;
  }
  for (std::string_view word : {"Active", "Archived", "Trashed", ""}) {
    EXPECT_EQ(parse_wire_container_status(word), std::nullopt) << word;
  }
  EXPECT_EQ(parse_tag_color("Blue"), std::nullopt);
  EXPECT_EQ(parse_tag_color("red"), std::nullopt);
  EXPECT_EQ(parse_link_provenance("Manual"), std::nullopt);
  // A word with an embedded NUL is not the word before it.
  EXPECT_EQ(parse_item_kind(std::string_view("todo\0x", 6)), std::nullopt);
}

}  // namespace
}  // namespace tolvik::model
