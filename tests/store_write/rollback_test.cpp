// Every write of several statements rolls back as a whole: with one of its
// later statements made to fail, the database afterwards is exactly what it
// was before.
#include <gtest/gtest.h>

#include <functional>

#include "store/write.hpp"
#include "store_write/write_fixture.hpp"

namespace tolvik::store::write {
namespace {

using db::Connection;
using tolvik::testing::WriteDb;

// Gives every write in the table below rows to act on: a folder holding prj_a with two items, a
// loose prj_b holding a binned item, and a tag, person, attachments and links hanging off the
// items.
void seed(WriteDb& db) {
  db.folder("fld_a", "Work");
  db.project("prj_a", "Plan", "'fld_a'", 1);
  db.project("prj_b", "Loose", "NULL", 2);
  db.person("psn_p", "Pat");
  db.tag("tag_t", "t");
  db.item("itm_1", "todo", "one", "project_id, ord", "'prj_a', 0");
  db.item("itm_2", "note", "two", "project_id, ord", "'prj_a', 1");
  db.item("itm_3", "todo", "three", "project_id, deleted_at, deleted_with_parent", "'prj_b', 'T1', 1");
  db.exec("INSERT INTO item_tag VALUES ('itm_1', 'tag_t')");
  db.exec("INSERT INTO item_person VALUES ('itm_1', 'psn_p')");
  db.attachment("att_1", "itm_1", "att_d1/a.txt");
  db.attachment("att_2", "itm_2", "att_d2/b.txt");
  db.link("lnk_1", "itm_1", "person", "psn_p");
  db.link("lnk_2", "itm_2", "item", "itm_1");
  db.link("lnk_3", "itm_3", "project", "prj_a");
}

// Reduces a result to "<ok>" or its message, so every case's lambda returns one comparable string.
template <class T>
std::string error_text(const StoreResult<T>& result) {
  return result ? std::string("<ok>") : result.error().message();
}

// op, table and when go to fail_on to choose the statement that fails; write runs the operation
// and reports it through error_text.
struct Case {
  const char* name;
  const char* op;
  const char* table;
  const char* when;
  std::function<std::string(Connection&)> write;
};

TEST(Rollback, AFailedWriteLeavesTheDatabaseAsItWas) {
  // T9 differs from the seeded T0, so rows written by the operation stand out in the snapshot.
  constexpr const char* kNow = "T9";
  NewItem mentioning;
  mentioning.project_id = "prj_a";
  mentioning.title = "new";
  mentioning.body = "tolvik://person/psn_p";

  // Each case targets a statement that runs after others in the same write: most fail at the
  // history or pending-deletion INSERT, while when narrows purge_project to the pending row for
  // att_d2/b.txt and the two reorders to the id listed last.
  const Case cases[] = {
      {"create_item", "INSERT", "change", "",
       [&](Connection& c) { return error_text(create_item(c, mentioning, kNow)); }},
      {"purge_item", "INSERT", "attachment_pending_deletion", "",
       [&](Connection& c) { return error_text(purge_item(c, "itm_1", kNow)); }},
      {"create_folder", "INSERT", "change", "", [&](Connection& c) { return error_text(create_folder(c, "F", kNow)); }},
      {"create_project", "INSERT", "change", "",
       [&](Connection& c) { return error_text(create_project(c, "P", "fld_a", kNow)); }},
      {"move_project", "INSERT", "change", "",
       [&](Connection& c) { return error_text(move_project(c, "prj_a", std::nullopt, kNow)); }},
      {"rename_container", "INSERT", "change", "",
       [&](Connection& c) {
         return error_text(rename_container(c, ContainerTable::Project, "项目", "prj_a", "Renamed", kNow));
       }},
      {"set_container_status", "INSERT", "change", "",
       [&](Connection& c) {
         return error_text(set_container_status(c, ContainerTable::Folder, "fld_a", model::ContainerStatus::Archived,
                                                kNow));
       }},
      {"delete_project", "INSERT", "change", "",
       [&](Connection& c) { return error_text(delete_project(c, "prj_a", kNow)); }},
      {"restore_project", "INSERT", "change", "",
       [&](Connection& c) { return error_text(restore_project(c, "prj_b", kNow)); }},
      {"purge_project", "INSERT", "attachment_pending_deletion", "NEW.rel_path = 'att_d2/b.txt'",
       [&](Connection& c) { return error_text(purge_project(c, "prj_a", kNow)); }},
      {"purge_folder", "INSERT", "change", "", [&](Connection& c) { return error_text(purge_folder(c, "fld_a", kNow)); }},
      {"reorder_items", "UPDATE", "item", "NEW.id = 'itm_2'",
       [&](Connection& c) { return error_text(reorder_items(c, {"itm_1", "itm_3", "itm_2"})); }},
      {"reorder_sidebar", "UPDATE", "project", "NEW.id = 'prj_b'",
       [&](Connection& c) { return error_text(reorder_sidebar(c, {"prj_a", "fld_a", "prj_b"})); }},
      {"delete_person", "DELETE", "object_link", "",
       [&](Connection& c) { return error_text(delete_person(c, "psn_p")); }},
      {"remove_attachment", "INSERT", "attachment_pending_deletion", "",
       [&](Connection& c) { return error_text(remove_attachment(c, "att_1")); }},
  };

  for (const auto& c : cases) {
    WriteDb db;
    seed(db);
    const std::string before = db.snapshot();
    db.fail_on(c.op, c.table, c.when);
    EXPECT_EQ(c.write(db.conn()), "数据库出错：forced failure") << c.name;
    // A failed write must close its transaction instead of leaving it open on the connection.
    EXPECT_FALSE(db.conn().in_transaction()) << c.name;
    db.drop_failures();
    EXPECT_EQ(db.snapshot(), before) << c.name;
    // The same write goes through once nothing stands in its way.
    EXPECT_EQ(c.write(db.conn()), "<ok>") << c.name;
    // The snapshot must change on success, so an unchanged snapshot after the failure cannot come
    // from a write that does nothing.
    EXPECT_NE(db.snapshot(), before) << c.name;
  }
}

}  // namespace
}  // namespace tolvik::store::write
