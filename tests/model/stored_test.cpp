#include "model/stored.hpp"

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace tolvik::model {
namespace {

using store::UnreadableValue;

// The failure of a stored-word reader, or none when it read a value.
template <auto Read>
std::optional<UnreadableValue> failure(std::string_view word) {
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

  EXPECT_EQ(read_stored_item_kind("event"), ItemKind::Event);
  EXPECT_EQ(read_stored_item_status("cancelled"), ItemStatus::Cancelled);
  EXPECT_EQ(read_stored_container_status("Archived"), ContainerStatus::Archived);
  EXPECT_EQ(read_stored_tag_color("teal"), TagColor::Teal);
  EXPECT_EQ(read_stored_link_provenance("manual"), LinkProvenance::Manual);
}

TEST(StoredWords, ReminderFromItsTwoColumns) {
  using Opt = std::optional<Reminder>;
  struct Case {
    std::optional<std::string_view> rule;
    std::optional<std::int64_t> value;
    Stored<Opt> expected;
  };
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

TEST(StoredWords, ReminderColumnsToWrite) {
  EXPECT_EQ(to_stored(std::optional<Reminder>{}), (StoredReminder{std::nullopt, std::nullopt}));
  EXPECT_EQ(to_stored(Reminder::on_due()), (StoredReminder{"on_due", std::nullopt}));
  EXPECT_EQ(to_stored(Reminder::minutes_before(60)), (StoredReminder{"minutes_before", 60}));
  EXPECT_EQ(to_stored(Reminder::days_before(2)), (StoredReminder{"days_before", 2}));
  // An OnDue whose amount was set by hand still stores a NULL value.
  EXPECT_EQ(to_stored(Reminder{Reminder::Rule::OnDue, 9}), (StoredReminder{"on_due", std::nullopt}));

  for (auto r : {Reminder::on_due(), Reminder::minutes_before(5), Reminder::days_before(-1)}) {
    auto s = to_stored(r);
    EXPECT_EQ(read_stored_reminder(s.rule, s.value), Stored<std::optional<Reminder>>(r));
  }
}

// Row callbacks: an unknown word travels through the SQLite layer's error and
// comes out of StoreError::from as Unreadable.
class StoredColumns : public ::testing::Test {
 protected:
  void SetUp() override {
    auto c = shared::db::Connection::open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    ASSERT_TRUE(c.has_value());
    conn = std::move(*c);
  }

  template <class T, class Read>
  store::StoreResult<T> read_one(const std::string& sql, Read read) {
    auto rows = conn.query<T>(sql, read);
    if (!rows) return std::unexpected(store::StoreError::from(std::move(rows.error())));
    return rows->at(0);
  }

  shared::db::Connection conn;
};

TEST_F(StoredColumns, KnownWordsRead) {
  auto kind = read_one<ItemKind>("SELECT 'x', 'note'", [](auto& row) { return column_item_kind(row, 1); });
  EXPECT_EQ(kind, ItemKind::Note);
  auto status = read_one<ContainerStatus>("SELECT 'Trashed'",
                                          [](auto& row) { return column_container_status(row, 0); });
  EXPECT_EQ(status, ContainerStatus::Trashed);
  auto reminder = read_one<std::optional<Reminder>>(
      "SELECT 'minutes_before', 60", [](auto& row) { return column_reminder(row, 0, 1); });
  ASSERT_TRUE(reminder.has_value());
  EXPECT_EQ(*reminder, std::optional(Reminder::minutes_before(60)));
  auto none = read_one<std::optional<Reminder>>("SELECT NULL, 60",
                                                [](auto& row) { return column_reminder(row, 0, 1); });
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(*none, std::optional<Reminder>{});
}

// Runs a column reader for its error only.
template <class Read>
shared::db::DbResult<int> outcome(Read read) {
  auto r = read();
  if (!r) return std::unexpected(r.error());
  return 0;
}

TEST_F(StoredColumns, UnknownWordsBecomeUnreadable) {
  using Row = const shared::db::Statement&;
  struct Case {
    std::string sql;
    shared::db::DbResult<int> (*read)(Row);
    UnreadableValue expected;
  };
  const Case cases[] = {
      {"SELECT 'Todo'", [](Row r) { return outcome([&] { return column_item_kind(r, 0); }); },
       UnreadableValue::make("kind", "Todo")},
      {"SELECT 'Open'", [](Row r) { return outcome([&] { return column_item_status(r, 0); }); },
       UnreadableValue::make("status", "Open")},
      {"SELECT 'active'", [](Row r) { return outcome([&] { return column_container_status(r, 0); }); },
       UnreadableValue::make("status", "active")},
      {"SELECT 'red'", [](Row r) { return outcome([&] { return column_tag_color(r, 0); }); },
       UnreadableValue::make("color", "red")},
      {"SELECT 'guessed'", [](Row r) { return outcome([&] { return column_link_provenance(r, 0); }); },
       UnreadableValue::make("provenance", "guessed")},
      {"SELECT 'days_before', NULL", [](Row r) { return outcome([&] { return column_reminder(r, 0, 1); }); },
       UnreadableValue::make("reminder_rule", "days_before")},
  };
  for (const auto& c : cases) {
    auto result = read_one<int>(c.sql, c.read);
    ASSERT_FALSE(result.has_value()) << c.sql;
    const auto* unreadable = result.error().get<UnreadableValue>();
    ASSERT_NE(unreadable, nullptr) << c.sql;
    EXPECT_EQ(*unreadable, c.expected);
    EXPECT_EQ(result.error().message(), "库里存着认不出的 " + c.expected.field + "：" + c.expected.value);
  }
}

}  // namespace
}  // namespace tolvik::model
