/*
 * Exercises today_rows, which takes a list of records and a day and returns the rows to show for
 * that day. Each table case builds one record with the helpers below and runs it alone against the
 * fixed day. It then checks whether a row appears, which band it is in, and whether it is marked
 * as coming from a repeat rule. Two more tests check the order of several rows: by band, then by
 * stored start or ord, with ties kept in input order.
 */
#include "logic/today.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tolvik::logic::today {
namespace {

using model::ItemKind;
using model::ItemStatus;
using model::TodayBand;

// The fixed day every case is judged against; the dates in the tables are chosen to fall before,
// on or after it.
constexpr std::string_view kToday = "2026-08-01";

// Sets only the fields today_rows reads here; everything else keeps its default, which matters
// because the row's item must equal this record field for field.
model::Item record(std::string id, ItemKind kind, ItemStatus status, std::optional<std::string> at,
                   std::optional<std::string> rrule = std::nullopt, std::int64_t ord = 0) {
  model::Item item;
  item.id = std::move(id);
  item.kind = kind;
  item.status = status;
  item.time.at = std::move(at);
  item.rrule = std::move(rrule);
  item.ord = ord;
  return item;
}

// Shorthand for an open to-do, the record most cases use.
model::Item todo(std::string id, std::optional<std::string> at, std::optional<std::string> rrule = std::nullopt,
                 std::int64_t ord = 0) {
  return record(std::move(id), ItemKind::Todo, ItemStatus::Open, std::move(at), std::move(rrule), ord);
}

// One table case: the expected band, or none when no row should appear, and whether the row should
// be marked as from recurrence.
struct BandCase {
  const char* name;
  model::Item item;
  std::optional<TodayBand> band;  // none = no row
  bool from_recurrence = false;
};

TEST(TodayRowsTest, PlacesEachRecord) {
  // Cases pair up around each boundary: past against today, bare date against time, done or
  // cancelled against open, and a repeat rule that reaches today against one that starts today,
  // skips today, has ended or cannot be read. A repeating record that starts today is not marked
  // as from recurrence, and an unreadable rule falls back to the plain start.
  const BandCase cases[] = {
      {"past time is overdue", todo("a", "2026-07-30T10:00"), TodayBand::Overdue},
      {"past date is overdue", todo("a", "2025-12-31"), TodayBand::Overdue},
      {"bare date today", todo("a", "2026-08-01"), TodayBand::Unscheduled},
      {"time today", todo("a", "2026-08-01T10:00"), TodayBand::Timed},
      {"unreadable time today", todo("a", "2026-08-01T9:00"), TodayBand::Unscheduled},
      {"tomorrow", todo("a", "2026-08-02"), std::nullopt},
      {"no time", todo("a", std::nullopt), std::nullopt},
      {"done to-do", record("a", ItemKind::Todo, ItemStatus::Done, "2026-07-30"), std::nullopt},
      {"note", record("a", ItemKind::Note, ItemStatus::Open, "2026-08-01T10:00"), std::nullopt},
      {"scheduled event", record("a", ItemKind::Event, ItemStatus::Scheduled, "2026-08-01T10:00"), TodayBand::Timed},
      {"cancelled event", record("a", ItemKind::Event, ItemStatus::Cancelled, "2026-08-01T10:00"), std::nullopt},
      {"repeating, appears today",
       record("a", ItemKind::Event, ItemStatus::Scheduled, "2026-07-01T09:00", "FREQ=DAILY"), TodayBand::Timed, true},
      {"repeating date, appears today", todo("a", "2026-07-25", "FREQ=WEEKLY"), TodayBand::Unscheduled, true},
      {"repeating, starts today", todo("a", "2026-08-01T07:00", "FREQ=DAILY"), TodayBand::Timed, false},
      {"repeating, not today", todo("a", "2026-07-06", "FREQ=WEEKLY"), std::nullopt},
      {"repeating, ended", todo("a", "2026-07-01", "FREQ=DAILY;COUNT=3"), std::nullopt},
      {"unreadable rule, start today", todo("a", "2026-08-01T10:00", "FREQ=HOURLY"), TodayBand::Timed, false},
      {"unreadable rule, start past", todo("a", "2026-07-01T10:00", "FREQ=HOURLY"), std::nullopt},
  };
  for (const BandCase& c : cases) {
    // Each record is run alone, so the band checks do not depend on sorting.
    const auto rows = today_rows({c.item}, kToday);
    if (!c.band) {
      EXPECT_TRUE(rows.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(rows.size(), 1u) << c.name;
    EXPECT_EQ(rows[0].band, *c.band) << c.name;
    EXPECT_EQ(rows[0].from_recurrence, c.from_recurrence) << c.name;
    // The row carries the record as read: its own start, no warning added.
    EXPECT_EQ(rows[0].item, c.item) << c.name;
  }
}

// Reduces rows to their ids so an order check is a single list comparison.
std::vector<std::string> ids(const std::vector<model::TodayRow>& rows) {
  std::vector<std::string> out;
  for (const auto& row : rows) out.push_back(row.item.id);
  return out;
}

TEST(TodayRowsTest, SortsByBandThenTimeOrOrd) {
  // Input is shuffled. The expected order puts overdue before timed before unscheduled. Overdue
  // rows go by ord, -4 first, even though overdue-2a's time is later than overdue-2b's. Timed rows
  // go by start time, and unscheduled rows go by ord, 1 then 3.
  std::vector<model::Item> records = {
      todo("unscheduled-3", "2026-08-01", std::nullopt, 3),
      todo("timed-0900", "2026-08-01T09:00", std::nullopt, 0),
      todo("overdue-5", "2026-07-01", std::nullopt, 5),
      todo("timed-0800", "2026-08-01T08:00", std::nullopt, 9),
      todo("overdue-2a", "2026-07-31T23:00", std::nullopt, 2),
      todo("unscheduled-1", "2026-08-01", std::nullopt, 1),
      // Sorted by its stored start, so before the plain 08:00 row.
      record("repeating", ItemKind::Event, ItemStatus::Scheduled, "2026-07-01T09:00", "FREQ=DAILY", 0),
      todo("overdue-2b", "2026-06-01", std::nullopt, 2),
      todo("overdue-neg", "2026-07-15", std::nullopt, -4),
  };
  EXPECT_EQ(ids(today_rows(records, kToday)),
            (std::vector<std::string>{"overdue-neg", "overdue-2a", "overdue-2b", "overdue-5", "repeating",
                                      "timed-0800", "timed-0900", "unscheduled-1", "unscheduled-3"}));
}

TEST(TodayRowsTest, EqualRowsKeepTheirOrder) {
  // b and a are both overdue with ord 7, and d and c share a time. The output keeps input order,
  // so the sort must be stable.
  std::vector<model::Item> records = {todo("b", "2026-07-02", std::nullopt, 7), todo("a", "2026-07-01", std::nullopt, 7),
                                      todo("d", "2026-08-01T10:00"), todo("c", "2026-08-01T10:00")};
  EXPECT_EQ(ids(today_rows(records, kToday)), (std::vector<std::string>{"b", "a", "d", "c"}));
}

}  // namespace
}  // namespace tolvik::logic::today
