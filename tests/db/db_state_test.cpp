/*
 * Tests the database layer under the commands. DbState hands out its connection through guards
 * from conn(). A fault thrown while a guard is held must roll back whatever transaction was open
 * and mark the state poisoned; after that, every later lock logs a line and still works.
 * CapturedConsole collects the console's lines during a test. The other tests show Transaction
 * rolling back unless committed, a cached statement reused while it is mid-way, and which acts
 * move a connection's write_mark.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "shared/console.hpp"
#include "db/migrate.hpp"
#include "db/state.hpp"
#include "support/temp_dir.hpp"

namespace tolvik::db {
namespace {

// For its lifetime, this object receives every console line with its stream number; the destructor
// puts back an empty sink.
class CapturedConsole {
 public:
  CapturedConsole() {
    shared::console::set_sink([this](int stream, const std::string& line) { lines.push_back({stream, line}); });
  }
  ~CapturedConsole() { shared::console::set_sink({}); }
  std::vector<std::pair<int, std::string>> lines;
};

// Returns -1 when the query fails or finds no row, so a failure never reads as an empty table.
std::int64_t count_rows(Connection& conn) {
  auto n = conn.query_one<std::int64_t>("SELECT count(*) FROM t",
                                        [](Statement& s) -> DbResult<std::int64_t> { return s.column_int64(0); });
  return n && *n ? **n : -1;
}

TEST(DbState, AFaultWhileHoldingRollsBackAndPoisonsForGood) {
  tolvik::testing::TempDir dir;
  auto conn = Connection::open_default((dir / "x.db").string());
  ASSERT_TRUE(conn);
  ASSERT_TRUE(conn->exec("CREATE TABLE t (x)"));
  // From here the connection is reached through state.conn().
  DbState state(std::move(*conn));
  CapturedConsole console;

  try {
    auto guard = state.conn();
    auto tx = Transaction::begin(*guard);
    ASSERT_TRUE(guard->exec("INSERT INTO t VALUES (1)"));
    throw std::runtime_error("fault");
  } catch (const std::runtime_error&) {
  }
  try {
    // A transaction begun by hand, without a guard, is rolled back too.
    auto guard = state.conn();
    ASSERT_TRUE(guard->exec("BEGIN; INSERT INTO t VALUES (2)"));
    throw std::runtime_error("fault");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(state.poisoned());

  // Both later locks see the connection out of any transaction, with neither fault's row left
  // behind. Each pass inserts and then deletes, so the second pass sees 0 again.
  for (int i = 0; i < 2; ++i) {
    auto guard = state.conn();
    EXPECT_FALSE(guard->in_transaction());
    EXPECT_EQ(count_rows(*guard), 0);
    ASSERT_TRUE(guard->exec("INSERT INTO t VALUES (3); DELETE FROM t"));
  }
  const std::pair<int, std::string> line{2, "[tolvik] a command panicked while holding the database; carrying on"};
  // Once for the second fault's lock, then once for each of the two later locks.
  ASSERT_EQ(console.lines.size(), 3u);
  for (const auto& l : console.lines) EXPECT_EQ(l, line);
}

TEST(DbState, OrdinaryUseNeverPoisons) {
  tolvik::testing::TempDir dir;
  auto conn = Connection::open_default((dir / "x.db").string());
  DbState state(std::move(*conn));
  CapturedConsole console;
  for (int i = 0; i < 3; ++i) {
    auto guard = state.conn();
    auto tx = Transaction::begin(*guard);  // dropped uncommitted: rolled back, not a fault
  }
  EXPECT_FALSE(state.poisoned());
  EXPECT_TRUE(console.lines.empty());
}

// Each transaction ends when its scope does. The first ends without a commit, so its insert is
// gone; the second ends after a commit, so its insert stays.
TEST(Transaction, RollsBackUnlessCommitted) {
  tolvik::testing::TempDir dir;
  auto conn = Connection::open_default((dir / "x.db").string());
  ASSERT_TRUE(conn->exec("CREATE TABLE t (x)"));
  {
    auto tx = Transaction::begin(*conn);
    ASSERT_TRUE(conn->exec("INSERT INTO t VALUES (1)"));
  }
  EXPECT_EQ(count_rows(*conn), 0);
  {
    auto tx = Transaction::begin(*conn);
    ASSERT_TRUE(conn->exec("INSERT INTO t VALUES (1)"));
    ASSERT_TRUE(tx->commit());
  }
  EXPECT_EQ(count_rows(*conn), 1);
}

TEST(Connection, NestedUseOfOneCachedStatement) {
  tolvik::testing::TempDir dir;
  auto conn = Connection::open_default((dir / "x.db").string());
  ASSERT_TRUE(conn->exec("CREATE TABLE t (x); INSERT INTO t VALUES (1), (2)"));
  const std::string sql = "SELECT x FROM t ORDER BY x";
  auto outer = conn->prepare_cached(sql);
  ASSERT_TRUE(outer);
  // outer now sits on its first row, 1, and holds the cached statement for that text.
  ASSERT_TRUE(*outer->step());
  // The same text while the first is mid-way gets its own statement.
  auto inner = conn->query<std::int64_t>(sql, [](Statement& s) -> DbResult<std::int64_t> { return s.column_int64(0); });
  ASSERT_TRUE(inner);
  EXPECT_EQ(inner->size(), 2u);
  // Running inner to the end did not move outer: it is still on 1 and then steps to 2.
  EXPECT_EQ(outer->column_int64(0), 1);
  ASSERT_TRUE(*outer->step());
  EXPECT_EQ(outer->column_int64(0), 2);
}

// The cases run in order on shared data. The table starts with 1, the insert adds 2, the update
// makes it 3 and the delete removes it. other's insert of 7 leaves 1 and 7, which other's read
// counts as 2. A rolled-back insert still moves the mark; reads and an update matching no row do
// not.
TEST(Connection, TheWriteMarkMovesWithEveryWriteAndOnlyThen) {
  tolvik::testing::TempDir dir;
  const std::string path = (dir / "x.db").string();
  auto conn = Connection::open_default(path);
  auto other = Connection::open_default(path);
  ASSERT_TRUE(conn && other);
  ASSERT_TRUE(conn->exec("PRAGMA journal_mode=WAL; CREATE TABLE t (x); INSERT INTO t VALUES (1)"));
  struct Case {
    const char* what;
    std::function<void()> act;
    bool moves;
  };
  const Case cases[] = {
      {"a read", [&] { EXPECT_EQ(count_rows(*conn), 1); }, false},
      {"an update that matches no row", [&] { ASSERT_TRUE(conn->exec("UPDATE t SET x = 5 WHERE x = 99")); }, false},
      {"an insert", [&] { ASSERT_TRUE(conn->exec("INSERT INTO t VALUES (2)")); }, true},
      {"an update", [&] { ASSERT_TRUE(conn->exec("UPDATE t SET x = 3 WHERE x = 2")); }, true},
      {"a delete", [&] { ASSERT_TRUE(conn->exec("DELETE FROM t WHERE x = 3")); }, true},
      {"a rolled-back insert",
       [&] { ASSERT_TRUE(conn->exec("BEGIN; INSERT INTO t VALUES (4); ROLLBACK")); },
       true},
      {"another connection's commit", [&] { ASSERT_TRUE(other->exec("INSERT INTO t VALUES (7)")); }, true},
      {"another connection's read", [&] { EXPECT_EQ(count_rows(*other), 2); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto before = conn->write_mark();
    ASSERT_TRUE(before);
    c.act();
    auto after = conn->write_mark();
    ASSERT_TRUE(after);
    // Only whether the mark changed is compared, never its value.
    EXPECT_EQ(*before != *after, c.moves);
  }
}

}  // namespace
}  // namespace tolvik::db
