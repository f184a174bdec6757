// Writing a record takes its page cache memory a page at a time: the CHECK
// lists of the record table open temporary tables on every insert, and a
// first block of many pages for each of them was taken and given back on
// every write.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "db/migrate.hpp"
#include "db/sqlite.hpp"

namespace tolvik::db {
namespace {

TEST(PageCache, AWriteTakesNoBlockOfManyPages) {
  auto conn = open(":memory:");
  ASSERT_TRUE(conn) << conn.error().message();
  EXPECT_TRUE(page_caches_start_empty());

  int current = 0, largest = 0;
  sqlite3_status(SQLITE_STATUS_MALLOC_SIZE, &current, &largest, /*reset=*/1);
  auto inserted = conn->execute(
      "INSERT INTO item (id, kind, title, body, status, starred, ord, created_at, updated_at) "
      "VALUES ('itm_a', 'todo', 'a', '', 'open', 0, 0, 'T0', 'T0')");
  ASSERT_TRUE(inserted) << inserted.error().message;
  sqlite3_status(SQLITE_STATUS_MALLOC_SIZE, &current, &largest, 0);
  // One page with its header is some 4.3 KB; a first block was 20 of them.
  EXPECT_LT(largest, 5 * 4096);
}

}  // namespace
}  // namespace tolvik::db
