// A write that meets another connection's write lock waits for it, as a
// single statement does, instead of failing busy at once.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "item/application.hpp"
#include "db/migrate.hpp"
#include "store/write.hpp"
#include "store_write/write_fixture.hpp"

namespace tolvik::store::write {
namespace {

using tolvik::testing::message_of;
using tolvik::testing::WriteDb;

constexpr const char* kNow = "2026-08-01T09:30";

// Another connection takes the write lock, writes, and commits after a while.
class HeldLock {
 public:
  HeldLock(const std::string& path, const std::string& tag_id) {
    auto opened = db::open(path);
    EXPECT_TRUE(opened);
    other_ = std::move(*opened);
    auto began = other_.exec("BEGIN IMMEDIATE");
    EXPECT_TRUE(began) << began.error().message;
    auto wrote = other_.exec("INSERT INTO tag (id, name, color, created_at) VALUES ('" + tag_id + "', 'x', 'blue', 'T0')");
    EXPECT_TRUE(wrote) << wrote.error().message;
    release_ = std::thread([this] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      (void)other_.exec("COMMIT");
    });
  }
  ~HeldLock() { release_.join(); }

 private:
  db::Connection other_;
  std::thread release_;
};

TEST(WriteLocking, CreateAndSaveWaitForAnotherWriter) {
  WriteDb db;
  db.item("itm_a", "todo", "a", "status", "'open'");
  {
    HeldLock lock(db.path(), "tag_1");
    NewItem item;
    item.title = "waits";
    EXPECT_EQ(message_of(create_item(db.conn(), item, kNow)), "<ok>");
  }
  {
    HeldLock lock(db.path(), "tag_2");
    item::application::ItemSave save;
    save.patch.title = item::KeepOrSet<std::string>::set("renamed");
    EXPECT_EQ(message_of(item::application::save_item(db.conn(), "itm_a", save, kNow)), "<ok>");
  }
  EXPECT_EQ(db.value("SELECT title FROM item WHERE id = 'itm_a'"), "renamed");
  EXPECT_EQ(db.value("SELECT count(*) FROM item WHERE title = 'waits'"), "1");
}

}  // namespace
}  // namespace tolvik::store::write
