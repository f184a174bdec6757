// The calendar: which appearances a window holds and their stable order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "store/read.hpp"
#include "store/read/calendar.hpp"
#include "store_read/fixture_support.hpp"

namespace tolvik::store::read {
namespace {

using ::testing::IsEmpty;
using testing::Fixture;

struct Seen {
  std::string id;
  std::string at;
  bool from_recurrence;
  bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& s, std::ostream* os) { *os << s.id << "@" << s.at << (s.from_recurrence ? "(r)" : ""); }

std::vector<Seen> seen(const std::vector<model::Occurrence>& occurrences) {
  std::vector<Seen> out;
  for (const auto& o : occurrences) out.push_back({o.item.id, o.at, o.from_recurrence});
  return out;
}

TEST(Calendar, RepeatsExpandAndSortByStart) {
  Fixture db;
  db.tag("tag_x", "x");
  db.item({.id = "itm_daily", .kind = "event", .at = "2026-08-03T09:00", .rrule = "FREQ=DAILY",
           .status = "scheduled", .ord = 0});
  db.item({.id = "itm_plain", .at = "2026-08-03T08:00", .ord = 1});
  db.tag_item("itm_daily", "tag_x");

  auto calendar = list_calendar(db.conn(), "2026-08-01", "2026-08-07");
  ASSERT_TRUE(calendar) << calendar.error().message();
  EXPECT_EQ(seen(*calendar), (std::vector<Seen>{{"itm_plain", "2026-08-03T08:00", false},
                                                {"itm_daily", "2026-08-03T09:00", false},
                                                {"itm_daily", "2026-08-04T09:00", true},
                                                {"itm_daily", "2026-08-05T09:00", true},
                                                {"itm_daily", "2026-08-06T09:00", true},
                                                {"itm_daily", "2026-08-07T09:00", true}}));
  // Each appearance carries the whole hydrated record with its own start.
  for (const auto& o : *calendar) {
    if (o.item.id != "itm_daily") continue;
    EXPECT_EQ(o.item.time.at, "2026-08-03T09:00");
    EXPECT_EQ(o.item.tag_ids, std::vector<std::string>{"tag_x"});
    EXPECT_EQ(o.item.rrule_warning, std::nullopt);
  }
}

TEST(Calendar, OnlyTheStartOfAPlainRecordCountsAndTheWindowIsInclusive) {
  Fixture db;
  db.item({.id = "itm_before", .at = "2026-07-31T23:00", .duration = 600});  // reaches into the window
  db.item({.id = "itm_first", .at = "2026-08-01"});
  db.item({.id = "itm_last", .at = "2026-08-07T23:59"});
  db.item({.id = "itm_after", .at = "2026-08-08"});
  db.item({.id = "itm_untimed"});
  db.item({.id = "itm_binned", .at = "2026-08-02", .deleted_at = "2026-07-30T08:00"});
  db.item({.id = "itm_note", .kind = "note", .at = "2026-08-02"});

  auto calendar = list_calendar(db.conn(), "2026-08-01", "2026-08-07");
  ASSERT_TRUE(calendar);
  EXPECT_EQ(seen(*calendar), (std::vector<Seen>{{"itm_first", "2026-08-01", false},
                                                {"itm_note", "2026-08-02", false},
                                                {"itm_last", "2026-08-07T23:59", false}}));
}

TEST(Calendar, AnUnreadableRuleShowsTheRecordOnceWithItsWarning) {
  Fixture db;
  db.item({.id = "itm_hourly", .at = "2026-08-02T10:00", .rrule = "FREQ=HOURLY"});
  db.item({.id = "itm_hourly_out", .at = "2026-07-02T10:00", .rrule = "FREQ=HOURLY"});
  db.item({.id = "itm_count", .at = "2026-07-01", .rrule = "FREQ=DAILY;COUNT=2"});  // over before the window

  auto calendar = list_calendar(db.conn(), "2026-08-01", "2026-08-07");
  ASSERT_TRUE(calendar);
  ASSERT_EQ(seen(*calendar), (std::vector<Seen>{{"itm_hourly", "2026-08-02T10:00", false}}));
  ASSERT_TRUE((*calendar)[0].item.rrule_warning);
  EXPECT_NE((*calendar)[0].item.rrule_warning->find("FREQ=HOURLY"), std::string::npos);
}

TEST(Calendar, SameStartsKeepTheOrderTheyWereMade) {
  // Rows come without an ORDER BY; for the pure step the given order is the row order.
  auto record = [](std::string id, std::string at, std::optional<std::string> rule) {
    model::Item item;
    item.id = std::move(id);
    item.time.at = std::move(at);
    item.rrule = std::move(rule);
    return item;
  };
  const std::vector<model::Item> records{
      record("itm_c", "2026-08-02T09:00", std::nullopt),
      record("itm_weekly", "2026-07-26T09:00", "FREQ=WEEKLY"),
      record("itm_a", "2026-08-02T09:00", std::nullopt),
      record("itm_b", "2026-08-01", std::nullopt),
  };
  EXPECT_EQ(seen(expand_occurrences(records, "2026-08-01", "2026-08-07")),
            (std::vector<Seen>{{"itm_b", "2026-08-01", false},
                               {"itm_c", "2026-08-02T09:00", false},
                               {"itm_weekly", "2026-08-02T09:00", true},
                               {"itm_a", "2026-08-02T09:00", false}}));
  EXPECT_THAT(expand_occurrences(records, "2026-08-03", "2026-08-02"), IsEmpty());
}

}  // namespace
}  // namespace tolvik::store::read
