/*
 * Starts tolvik-call on a new data folder and checks that it creates and migrates the database,
 * prints where it is and exits when input ends. It also checks that a database from a newer schema
 * stops it with exit code 1.
 */
#include <gtest/gtest.h>

#include "db/sqlite.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace tolvik {
namespace {

using testing::built_program;
using testing::run_process;
using testing::TempDir;

TEST(CallStart, OpensAndMigratesThenExitsAtEndOfInput) {
  TempDir dir;
  auto data = dir / "data";
  auto r = run_process({built_program("tools/tolvik-call"), "--data-dir", data.string()});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // With no input, the only output is the database line.
  EXPECT_EQ(r.out, "[tolvik] db at " + (data / "tolvik.db").string() + "\n");

  auto conn = db::Connection::open_default((data / "tolvik.db").string());
  ASSERT_TRUE(conn);
  auto check = conn->query_one<std::string>(
      "PRAGMA integrity_check", [](db::Statement& s) -> db::DbResult<std::string> { return s.column_text(0); });
  ASSERT_TRUE(check);
  EXPECT_EQ(**check, "ok");

  // A second start finds the newest version and changes nothing.
  auto again = run_process({built_program("tools/tolvik-call"), "--data-dir", data.string()});
  EXPECT_EQ(again.exit_code, 0) << again.err;
}

TEST(CallStart, StartFailureExitsOneWithTheMessage) {
  TempDir dir;
  auto data = dir / "data";
  ASSERT_EQ(run_process({built_program("tools/tolvik-call"), "--data-dir", data.string()}).exit_code, 0);
  {
    // The connection is closed at the end of this block, before the driver opens the file again.
    auto conn = db::Connection::open_default((data / "tolvik.db").string());
    ASSERT_TRUE(conn->exec("UPDATE meta SET value = '9' WHERE key = 'schema_version'"));
  }
  auto r = run_process({built_program("tools/tolvik-call"), "--data-dir", data.string()});
  EXPECT_EQ(r.exit_code, 1);
  // The start fails before the database line is printed, and the message goes to stderr.
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "database is at schema version 9, newer than this build understands (6)\n");
}

}  // namespace
}  // namespace tolvik
