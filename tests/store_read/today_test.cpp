// The today list read from the database: every record not in the bin goes
// through the today rules, hydrated, ties in the order the rows come.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "store/read.hpp"
#include "store_read/fixture_support.hpp"

namespace tolvik::store::read {
namespace {

using testing::Fixture;

// Keeps only the fields the ordering test checks, so expected rows can be short literals compared
// with ==.
struct Row {
  std::string id;
  model::TodayBand band;
  bool from_recurrence;
  bool operator==(const Row&) const = default;
};

// gtest finds this overload to print a Row in failure output; a trailing (r) marks a row produced
// by a recurrence.
void PrintTo(const Row& r, std::ostream* os) {
  *os << r.id << ":" << model::to_wire(r.band) << (r.from_recurrence ? "(r)" : "");
}

std::vector<Row> rows_of(const std::vector<model::TodayRow>& rows) {
  std::vector<Row> out;
  for (const auto& r : rows) out.push_back({r.item.id, r.band, r.from_recurrence});
  return out;
}

// Runs for 2026-08-01. Overdue rows come first by ord, with ties in row order, so itm_z_overdue
// precedes itm_a_overdue although its at is later. Timed rows sort by at. Date-only rows for today
// land in Unscheduled by ord. An item in an archived project is still listed.
TEST(Today, BandsAndOrderFromStoredRows) {
  using model::TodayBand;
  Fixture db;
  db.project("prj_archived", std::nullopt, "Archived");
  db.tag("tag_x", "x");
  // Inserted out of id order, so the tie order below is the row order.
  db.item({.id = "itm_z_overdue", .at = "2026-07-30T10:00", .ord = 5});
  db.item({.id = "itm_a_overdue", .at = "2026-07-29", .ord = 5});
  db.item({.id = "itm_overdue_first", .project_id = "prj_archived", .at = "2026-07-31", .ord = 1});
  db.item({.id = "itm_timed_late", .at = "2026-08-01T10:00"});
  db.item({.id = "itm_repeat", .kind = "event", .at = "2026-07-01T09:00", .rrule = "FREQ=DAILY",
           .status = "scheduled"});
  db.item({.id = "itm_timed_early", .kind = "event", .at = "2026-08-01T08:00", .status = "scheduled"});
  db.item({.id = "itm_day", .at = "2026-08-01", .ord = 3});
  db.item({.id = "itm_day_first", .at = "2026-08-01", .ord = -1});
  // Never listed:
  db.item({.id = "itm_tomorrow", .at = "2026-08-02"});
  db.item({.id = "itm_done", .at = "2026-07-30", .status = "done"});
  db.item({.id = "itm_note", .kind = "note", .at = "2026-08-01"});
  db.item({.id = "itm_cancelled", .kind = "event", .at = "2026-08-01T12:00", .status = "cancelled"});
  db.item({.id = "itm_untimed"});
  db.item({.id = "itm_binned", .at = "2026-07-30", .deleted_at = "2026-07-31T08:00"});
  // The weekly rule starts on 2026-07-06 and 2026-08-01 is 26 days later, not a multiple of seven,
  // so no occurrence falls today.
  db.item({.id = "itm_weekly_not_today", .at = "2026-07-06", .rrule = "FREQ=WEEKLY"});
  // The tag is attached after insert; the loop below checks that listed items come back with their
  // tag_ids filled in.
  db.tag_item("itm_timed_late", "tag_x");

  auto today = list_today(db.conn(), "2026-08-01");
  ASSERT_TRUE(today) << today.error().message();
  EXPECT_EQ(rows_of(*today), (std::vector<Row>{
                                 {"itm_overdue_first", TodayBand::Overdue, false},
                                 {"itm_z_overdue", TodayBand::Overdue, false},
                                 {"itm_a_overdue", TodayBand::Overdue, false},
                                 // By the record's own at: the repeat's stored start sorts first.
                                 {"itm_repeat", TodayBand::Timed, true},
                                 {"itm_timed_early", TodayBand::Timed, false},
                                 {"itm_timed_late", TodayBand::Timed, false},
                                 {"itm_day_first", TodayBand::Unscheduled, false},
                                 {"itm_day", TodayBand::Unscheduled, false},
                             }));
  // Rows come back hydrated: tags are loaded, and a recurring item keeps its stored at rather than
  // today's occurrence.
  for (const auto& row : *today) {
    if (row.item.id == "itm_timed_late") {
      EXPECT_EQ(row.item.tag_ids, std::vector<std::string>{"tag_x"});
    }
    if (row.item.id == "itm_repeat") {
      EXPECT_EQ(row.item.time.at, "2026-07-01T09:00");
    }
  }
}

}  // namespace
}  // namespace tolvik::store::read
