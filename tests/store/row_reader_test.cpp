/*
 * Tests RowReader on rows from an in-memory SQLite database. Known stored words become model
 * values. An unknown word becomes an UnreadableValue naming its field and the stored text, and the
 * first failure in a row is the one reported. A column of the wrong type becomes a conversion
 * DbError whose message names the column, what it holds and what was expected. Every case reads
 * one row through read_one.
 */
#include "store/row_reader.hpp"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include "store/query.hpp"

namespace tolvik::store {
namespace {

using model::ContainerStatus;
using model::ItemKind;
using model::Reminder;
using db::Statement;

// Rows read through the row reader: stored words become values, an unknown
// word is Unreadable with its column and stored text, and the first failure
// of a row is the one reported.
class RowReaderWords : public ::testing::Test {
 protected:
  // Each test gets a fresh in-memory database, so the SELECTs need no tables.
  void SetUp() override {
    auto c = db::Connection::open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    ASSERT_TRUE(c.has_value());
    conn = std::move(*c);
  }

  template <class T, class Read>
  StoreResult<T> read_one(const std::string& sql, Read read) {
    auto row = query::first<T>(conn, sql, [&](const Statement& stmt) {
      RowReader r(stmt);
      T value = read(r);
      return r.finish(std::move(value));
    });
    if (!row) return std::unexpected(std::move(row.error()));
    // first yields an optional row inside its result; the double dereference relies on a row being
    // there, which each SELECT here produces.
    return std::move(**row);
  }

  db::Connection conn;
};

// Gives read_stored_reminder a view into text, so text must outlive the call.
std::optional<std::string_view> view_of(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return *text;
}

TEST_F(RowReaderWords, KnownWordsRead) {
  // Only column 1 is read; the 'x' in column 0 is left unread.
  auto kind = read_one<ItemKind>("SELECT 'x', 'note'",
                                 [](RowReader& r) { return r.word(model::read_stored_item_kind(r.text(1))); });
  EXPECT_EQ(kind, ItemKind::Note);
  // The capitalised 'Trashed' reads as a container status, while 'active' fails in the cases
  // below.
  auto status = read_one<ContainerStatus>("SELECT 'Trashed'", [](RowReader& r) {
    return r.word(model::read_stored_container_status(r.text(0)));
  });
  EXPECT_EQ(status, ContainerStatus::Trashed);
  const auto reminder_of = [](RowReader& r) {
    const auto rule = r.optional_text(0);
    return r.word(model::read_stored_reminder(view_of(rule), r.optional_int64(1)));
  };
  auto reminder = read_one<std::optional<Reminder>>("SELECT 'minutes_before', 60", reminder_of);
  ASSERT_TRUE(reminder.has_value());
  EXPECT_EQ(*reminder, std::optional(Reminder::minutes_before(60)));
  // A NULL rule gives no reminder even though a value is present.
  auto none = read_one<std::optional<Reminder>>("SELECT NULL, 60", reminder_of);
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(*none, std::optional<Reminder>{});
}

TEST_F(RowReaderWords, UnknownWordsBecomeUnreadable) {
  struct Case {
    std::string sql;
    // The lambdas return 0 through the comma operator, so every case fits this one function
    // pointer type and the word's value is dropped.
    int (*read)(RowReader&);
    UnreadableValue expected;
  };
  const Case cases[] = {
      {"SELECT 'Todo'", [](RowReader& r) { return (r.word(model::read_stored_item_kind(r.text(0))), 0); },
       UnreadableValue::make("kind", "Todo")},
      {"SELECT 'Open'", [](RowReader& r) { return (r.word(model::read_stored_item_status(r.text(0))), 0); },
       UnreadableValue::make("status", "Open")},
      {"SELECT 'active'",
       [](RowReader& r) { return (r.word(model::read_stored_container_status(r.text(0))), 0); },
       UnreadableValue::make("status", "active")},
      {"SELECT 'red'", [](RowReader& r) { return (r.word(model::read_stored_tag_color(r.text(0))), 0); },
       UnreadableValue::make("color", "red")},
      {"SELECT 'guessed'",
       [](RowReader& r) { return (r.word(model::read_stored_link_provenance(r.text(0))), 0); },
       UnreadableValue::make("provenance", "guessed")},
      {"SELECT 'days_before', NULL",
       [](RowReader& r) {
         // The rule 'days_before' with a NULL value is refused and reported under reminder_rule.
         const auto rule = r.optional_text(0);
         return (r.word(model::read_stored_reminder(view_of(rule), r.optional_int64(1))), 0);
       },
       UnreadableValue::make("reminder_rule", "days_before")},
      // The first failure of the row is the one reported.
      {"SELECT 'Todo', 'red'",
       [](RowReader& r) {
         // This word fails first, and the colour failure read after it does not replace it.
         r.word(model::read_stored_item_kind(r.text(0)));
         return (r.word(model::read_stored_tag_color(r.text(1))), 0);
       },
       UnreadableValue::make("kind", "Todo")},
  };
  for (const auto& c : cases) {
    auto result = read_one<int>(c.sql, c.read);
    ASSERT_FALSE(result.has_value()) << c.sql;
    const auto* unreadable = result.error().get<UnreadableValue>();
    ASSERT_NE(unreadable, nullptr) << c.sql;
    EXPECT_EQ(*unreadable, c.expected);
    // The message is the store's prefix, then the field, a full-width colon and the stored value.
    EXPECT_EQ(result.error().message(), "库里存着认不出的 " + c.expected.field + "：" + c.expected.value);
  }
}

TEST_F(RowReaderWords, AColumnOfTheWrongTypeIsADatabaseErrorBeforeAnyWord) {
  auto result = read_one<int>("SELECT 7, 'Todo'", [](RowReader& r) {
    r.text(0);
    return (r.word(model::read_stored_item_kind(r.text(1))), 0);
  });
  ASSERT_FALSE(result.has_value());
  ASSERT_TRUE(result.error().is<db::DbError>());
  EXPECT_TRUE(result.error().get<db::DbError>()->conversion);
}

}  // namespace
}  // namespace tolvik::store

namespace tolvik::store {
namespace {

// A value of the wrong stored type names its column, what it holds and what
// the reader expected.
TEST_F(RowReaderWords, AWrongTypeSaysWhatTheColumnHoldsAndWhatWasExpected) {
  // Column 0 is read as text first, so each failure falls in column 1; NULL counts as a wrong type
  // for a text read, and x'00' is a blob.
  const struct {
    const char* sql;
    bool want_text;
    const char* message;
  } cases[] = {
      {"SELECT 'x', 7", true, "column 1 holds an integer where text was expected"},
      {"SELECT 'x', NULL", true, "column 1 holds NULL where text was expected"},
      {"SELECT 'x', x'00'", true, "column 1 holds binary data where text was expected"},
      {"SELECT 'x', 'seven'", false, "column 1 holds text where an integer was expected"},
      {"SELECT 'x', 1.5", false, "column 1 holds a real number where an integer was expected"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    auto result = read_one<int>(c.sql, [&](RowReader& r) {
      r.text(0);
      if (c.want_text) {
        r.text(1);
      } else {
        r.int64(1);
      }
      return 0;
    });
    ASSERT_FALSE(result.has_value());
    ASSERT_TRUE(result.error().is<db::DbError>());
    // The held type is named as an integer, NULL, binary data, text or a real number, and the
    // expected type as text or an integer.
    EXPECT_EQ(result.error().get<db::DbError>()->message, c.message);
  }
}

}  // namespace
}  // namespace tolvik::store
