// Every record, as a list and as the JSON text written while the rows are
// read: the same as the list read by the plainest queries, and the same bytes
// as that list written, whichever records are held back and written later.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "model/json_text.hpp"
#include "store/query.hpp"
#include "store/read.hpp"
#include "store/read/item_query.hpp"
#include "store/read/rows.hpp"
#include "store_read/fixture_support.hpp"

namespace tolvik::store::read {
namespace {

using testing::Fixture;

// Records in a mixed order of ord (with ties), some in the bin, with tags,
// people and attachments attached out of id order, several attachments at
// one time, text that needs escaping, and every optional column empty on some.
void seed_library(Fixture& db) {
  db.project("prj_p", std::nullopt);
  for (const char* tag : {"tag_b", "tag_a", "tag_c"}) db.tag(tag, tag);
  for (const char* person : {"psn_2", "psn_1"}) db.person(person, person);
  db.item({.id = "itm_z", .project_id = "prj_p", .kind = "event", .title = "见面 \"引号\" \\ 反斜杠\t制表",
           .body = "**粗**\n第二行 😀 \x01", .at = "2026-08-01T09:30", .duration = 45, .rrule = "FREQ=WEEKLY",
           .reminder_rule = "minutes_before", .reminder_value = 60, .status = "scheduled", .starred = 1, .ord = 3});
  db.item({.id = "itm_a", .title = "", .body = "bad \xff byte", .ord = 3});
  db.item({.id = "itm_m", .kind = "note", .title = "同一个序号", .ord = -2});
  db.item({.id = "itm_binned", .title = "在回收站", .ord = 0, .deleted_at = "2026-07-03T08:00"});
  db.item({.id = "itm_b", .title = "Ünïcödé", .reminder_rule = "days_before", .reminder_value = 2, .status = "done",
           .ord = 3});
  db.item({.id = "itm_y", .kind = "todo", .title = "末尾", .at = "2026-08-02", .ord = 9, .deleted_with_parent = 1});
  db.item({.id = "itm_c", .title = "同一个序号", .ord = -2});

  db.tag_item("itm_z", "tag_c");
  db.tag_item("itm_z", "tag_a");
  db.tag_item("itm_binned", "tag_a");
  db.tag_item("itm_b", "tag_b");
  db.tag_item("itm_z", "tag_b");
  db.tag_item("itm_c", "tag_a");
  db.person_item("itm_a", "psn_2");
  db.person_item("itm_a", "psn_1");
  db.person_item("itm_binned", "psn_1");
  db.person_item("itm_y", "psn_1");
  db.attachment("att_3", "itm_z", "2026-07-05T08:00", "第三.pdf");
  db.attachment("att_1", "itm_z", "2026-07-01T08:00", "a \"b\".txt");
  db.attachment("att_2", "itm_z", "2026-07-01T08:00", "同时.txt");
  db.attachment("att_0", "itm_z", "2026-07-01T08:00", "同时 也.txt");
  db.attachment("att_9", "itm_binned", "2026-07-01T08:00");
  db.attachment("att_5", "itm_c", "2026-07-02T08:00");
  // Written in another order than their record ids sort in.
  for (const char* id : {"itm_y", "itm_m", "itm_b", "itm_a"}) db.attachment(std::string("att_of_") + id, id, "2026-07-03T08:00");
}

// Records stored already in ord order (ties too), so their text needs no
// reordering, with a binned one between them.
void seed_in_order(Fixture& db) {
  db.tag("tag_a", "a");
  db.person("psn_1", "一");
  db.item({.id = "itm_q", .title = "第一", .ord = -1});
  db.item({.id = "itm_p", .kind = "note", .title = "同序 \"一\"", .ord = 4});
  db.item({.id = "itm_gone", .title = "在回收站", .ord = 0, .deleted_at = "2026-07-03T08:00"});
  db.item({.id = "itm_o", .title = "同序 二", .body = "\\ \n", .ord = 4});
  db.item({.id = "itm_n", .title = "末尾", .ord = 7});
  db.tag_item("itm_o", "tag_a");
  db.person_item("itm_q", "psn_1");
  db.attachment("att_1", "itm_p", "2026-07-01T08:00");
}

// More records than the text's first sample, their ords out of stored order
// with many ties, and texts with escapes at every place in an eight-byte run.
void seed_many(Fixture& db) {
  db.project("prj_p", std::nullopt);
  db.tag("tag_a", "a");
  db.tag("tag_b", "b");
  for (int n = 0; n < 300; ++n) {
    const std::string id = "itm_" + std::to_string(1000 + n);
    std::string body(static_cast<std::size_t>(n % 23), 'x');
    body.insert(static_cast<std::size_t>(n % 11) % (body.size() + 1), n % 2 ? "\"" : "记");
    db.item({.id = id, .project_id = n % 4 ? std::optional<std::string>("prj_p") : std::nullopt,
             .title = "记录 " + std::to_string(n), .body = body, .ord = (n * 37) % 50,
             .deleted_at = n % 10 == 9 ? std::optional<std::string>("2026-07-03T08:00") : std::nullopt});
    if (n % 3 == 0) db.tag_item(id, n % 2 ? "tag_a" : "tag_b");
    if (n % 7 == 0) db.attachment("att_" + std::to_string(n), id, "2026-07-0" + std::to_string(1 + n % 5) + "T08:00");
  }
}

// Record ids that sort by their bytes differently from their stored order:
// one a prefix of another, upper and lower case, bytes past ASCII; rows of
// a record that is gone (foreign keys off, as in an older file), and a
// record whose rows were added long after the others'.
void seed_odd_ids(Fixture& db) {
  db.tag("tag_a", "a");
  db.tag("tag_b", "b");
  db.person("psn_1", "一");
  db.exec("PRAGMA foreign_keys = OFF");
  for (const char* id : {"itm_ab", "itm_é", "itm_a", "itm_B", "itm_", "itm_a\x7f", "itm_记"}) {
    db.item({.id = id, .title = id, .ord = 1});
  }
  for (const char* id : {"itm_a", "itm_", "itm_记", "itm_ab", "itm_gone", "itm_zz"}) {
    db.tag_item(id, "tag_b");
    db.attachment(std::string("att_") + id, id, "2026-07-02T08:00");
  }
  db.tag_item("itm_a", "tag_a");
  db.person_item("itm_é", "psn_1");
  db.person_item("itm_gone", "psn_1");
  db.person_item("itm_B", "psn_1");
  db.attachment("att_first", "itm_ab", "2026-07-01T08:00");
  db.item({.id = "itm_late", .title = "后来", .ord = 0});
  db.tag_item("itm_late", "tag_a");
  db.exec("PRAGMA foreign_keys = ON");
}

TEST(ItemsText, IsTheTextOfTheListReadFirst) {
  struct Library {
    const char* what;
    void (*seed)(Fixture&);
    std::size_t records;
  };
  const Library libraries[] = {
      {"mixed order", seed_library, 6},
      {"stored in ord order", seed_in_order, 4},
      {"many records", seed_many, 270},
      {"ids sorting by their bytes", seed_odd_ids, 8},
  };
  struct Case {
    const char* what;
    std::function<bool(const model::Item&)> hold;
  };
  const Case cases[] = {
      {"none held (no chooser)", {}},
      {"none held", [](const model::Item&) { return false; }},
      {"every record held", [](const model::Item&) { return true; }},
      {"the first held", [](const model::Item& item) { return item.id == "itm_m" || item.id == "itm_q"; }},
      {"the last held", [](const model::Item& item) { return item.id == "itm_y" || item.id == "itm_n"; }},
      {"those with attachments held", [](const model::Item& item) { return !item.attachments.empty(); }},
      {"every other held", [n = 0](const model::Item&) mutable { return n++ % 2 == 0; }},
  };
  for (const auto& library : libraries) {
    SCOPED_TRACE(library.what);
    Fixture db;
    library.seed(db);
    // The list by the plainest road: the records in ord order (ties in
    // stored order) from SQLite's own sort, each completed by the batch
    // queries of the other reads.
    auto list = query::collect<model::Item>(db.conn(), item_select("WHERE deleted_at IS NULL ORDER BY ord, rowid"),
                                            item_from_row);
    ASSERT_TRUE(list) << list.error().message();
    ASSERT_TRUE(hydrate(db.conn(), *list));
    ASSERT_EQ(list->size(), library.records);
    const std::string want = model::json_text(*list);
    auto all = all_items(db.conn());
    ASSERT_TRUE(all) << all.error().message();
    EXPECT_EQ(*all, *list) << "all_items";
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      auto text = all_items_text(db.conn(), c.hold);
      ASSERT_TRUE(text) << text.error().message();
      // A held record is the one the list has, tags, people and attachments
      // too, and the held ones come in list order.
      auto next = list->begin();
      for (const auto& held : text->held) {
        const auto same = std::find_if(next, list->end(), [&](const auto& r) { return r.id == held.id; });
        ASSERT_NE(same, list->end());
        EXPECT_EQ(held, *same);
        next = same + 1;
      }
      write_held(*text);
      EXPECT_TRUE(text->held.empty());
      EXPECT_TRUE(text->pieces.empty());
      EXPECT_EQ(text->json, want);
    }
  }
}

TEST(ItemsText, HeldRecordsAreWrittenAsTheyAreWhenPlaced) {
  Fixture db;
  seed_library(db);
  auto text = all_items_text(db.conn(), [](const model::Item& item) { return item.id == "itm_z"; });
  ASSERT_TRUE(text) << text.error().message();
  ASSERT_EQ(text->held.size(), 1u);
  text->held[0].attachments[0].preview_url = "data:image/png;base64,AAAA";
  const std::string written = model::json_text(text->held[0]);
  write_held(*text);
  EXPECT_NE(text->json.find(written), std::string::npos);
}

TEST(ItemsText, AnEmptyLibraryIsAnEmptyList) {
  struct Case {
    const char* what;
    bool binned_record;
  };
  for (const Case c : {Case{"no records", false}, Case{"only a binned one", true}}) {
    SCOPED_TRACE(c.what);
    Fixture db;
    if (c.binned_record) {
      db.item({.id = "itm_x", .deleted_at = "2026-07-03T08:00"});
      db.tag("tag_a", "a");
      db.tag_item("itm_x", "tag_a");
    }
    auto text = all_items_text(db.conn(), [](const model::Item&) { return true; });
    ASSERT_TRUE(text) << text.error().message();
    EXPECT_EQ(text->json, "[]");
    EXPECT_TRUE(text->held.empty());
  }
}

}  // namespace
}  // namespace tolvik::store::read
