#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "db/migrate.hpp"
#include "db/path.hpp"
#include "support/temp_dir.hpp"

namespace tolvik::db {
namespace {

using ::testing::ElementsAreArray;
using tolvik::testing::mode_of;
using tolvik::testing::read_file;
using tolvik::testing::TempDir;

// Returns the names of one sqlite_master type in name order, skipping sqlite_ internals. A failed
// query records a test failure and yields an empty list.
std::vector<std::string> names(Connection& conn, const std::string& type) {
  auto rows = conn.query<std::string>(
      "SELECT name FROM sqlite_master WHERE type = ?1 AND name NOT LIKE 'sqlite_%' ORDER BY name",
      [](Statement& s) -> DbResult<std::string> { return s.column_text(0); }, type);
  EXPECT_TRUE(rows.has_value());
  return rows.value_or(std::vector<std::string>{});
}

std::string meta_version(Connection& conn) {
  auto v = conn.query_one<std::string>("SELECT value FROM meta WHERE key = 'schema_version'",
                                       [](Statement& s) -> DbResult<std::string> { return s.column_text(0); });
  return v && *v ? **v : std::string("<none>");
}

std::int64_t pragma_int(Connection& conn, const std::string& pragma) {
  auto v = conn.query_one<std::int64_t>("PRAGMA " + pragma,
                                        [](Statement& s) -> DbResult<std::int64_t> { return s.column_int64(0); });
  return v && *v ? **v : -1;
}

// A file at `version`, made the way older builds left it: meta at 0, then
// the steps up to that version.
void make_db_at(const std::string& path, std::int64_t version) {
  auto conn = Connection::open_default(path);
  ASSERT_TRUE(conn);
  ASSERT_TRUE(conn->exec("PRAGMA journal_mode = WAL; PRAGMA foreign_keys = ON;"
                         "CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                         "INSERT INTO meta (key, value) VALUES ('schema_version', '0');"));
  for (const auto& step : migration_steps()) {
    // Steps are taken in table order, and the loop stops at the first one past `version`. It
    // relies on the steps being in version order: version 0 runs none, and 3 runs every step up to
    // 3.
    if (step.version > version) break;
    // A step flagged check_foreign_keys runs with enforcement off and has it turned back on
    // afterwards. For such a step, run_step itself reports dangling references, as the RunStep
    // test shows.
    if (step.check_foreign_keys) {
      ASSERT_TRUE(conn->exec("PRAGMA foreign_keys = OFF"));
    }
    ASSERT_TRUE(run_step(*conn, step)) << "step " << step.version;
    if (step.check_foreign_keys) {
      ASSERT_TRUE(conn->exec("PRAGMA foreign_keys = ON"));
    }
  }
}

void set_version_text(const std::string& path, const char* text) {
  auto conn = Connection::open_default(path);
  ASSERT_TRUE(conn);
  // A null text deletes every meta row, which leaves a file with no stored version at all.
  if (text) {
    ASSERT_TRUE(conn->execute("UPDATE meta SET value = ?1 WHERE key = 'schema_version'", text));
  } else {
    ASSERT_TRUE(conn->exec("DELETE FROM meta"));
  }
}

// Sorted by name, since names() orders its result and ElementsAreArray compares element by element
// in order.
const std::vector<std::string> kLiveTables = {
    "app_state", "attachment", "attachment_pending_deletion", "change", "external_account", "folder",
    "item",      "item_link",  "item_person",                 "item_tag", "meta",           "object_link",
    "person",    "project",    "tag",                         "view_pref"};
const std::vector<std::string> kLiveIndexes = {
    "idx_attachment_item", "idx_change_target", "idx_item_at",         "idx_item_follow_up",
    "idx_item_link_unique", "idx_item_parent",  "idx_item_person_person", "idx_item_project",
    // The one index beyond the numbered steps (ensure_extra_indexes).
    "idx_item_project_ord",
    "idx_item_tag_tag",    "idx_object_link_to", "idx_object_link_unique", "idx_project_folder"};

// A new file ends at version 6 with nothing beyond the live schema: no triggers, foreign keys and
// recursive triggers on, and the write-ahead log as journal.
TEST(Open, FreshFileReachesNewestVersionWithExactlyTheLiveSchema) {
  TempDir dir;
  auto conn = open((dir / "tolvik.db").string());
  ASSERT_TRUE(conn) << conn.error().message();
  EXPECT_EQ(meta_version(*conn), "6");
  EXPECT_THAT(names(*conn, "table"), ElementsAreArray(kLiveTables));
  EXPECT_THAT(names(*conn, "index"), ElementsAreArray(kLiveIndexes));
  EXPECT_TRUE(names(*conn, "trigger").empty());
  EXPECT_EQ(pragma_int(*conn, "foreign_keys"), 1);
  EXPECT_EQ(pragma_int(*conn, "recursive_triggers"), 1);
  auto mode = conn->query_one<std::string>("PRAGMA journal_mode",
                                           [](Statement& s) -> DbResult<std::string> { return s.column_text(0); });
  EXPECT_EQ(**mode, "wal");
}

// Finding the end of a list reads one index entry, not every record of the
// project, and the extra index leaves the stored version alone.
TEST(Open, TheEndOfAListIsFoundThroughTheProjectOrderIndex) {
  TempDir dir;
  auto conn = open((dir / "tolvik.db").string());
  ASSERT_TRUE(conn);
  for (const char* where : {"project_id = 'prj_a'", "project_id IS NULL"}) {
    // Both a named project and the no-project case must use the index. The plan must be a single
    // row whose detail column, index 3, names it.
    auto plan = conn->query<std::string>(std::string("EXPLAIN QUERY PLAN SELECT max(ord) FROM item WHERE ") + where,
                                         [](Statement& s) -> DbResult<std::string> { return s.column_text(3); });
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->size(), 1u) << where;
    EXPECT_NE(plan->front().find("idx_item_project_ord"), std::string::npos) << plan->front();
  }
  // Dropping the index and opening again must bring it back while meta stays at 6, so the index is
  // restored apart from the numbered steps.
  ASSERT_TRUE(conn->exec("DROP INDEX idx_item_project_ord"));
  auto reopened = open((dir / "tolvik.db").string());
  ASSERT_TRUE(reopened);
  EXPECT_THAT(names(*reopened, "index"), ElementsAreArray(kLiveIndexes));
  EXPECT_EQ(meta_version(*reopened), "6");
}

TEST(Open, OlderFilesMigrateStepByStep) {
  // Each start version gets its own file, and open must finish at 6 with the live schema whatever
  // the start.
  for (std::int64_t start : {0, 2, 3, 4, 5, 6}) {
    SCOPED_TRACE(start);
    TempDir dir;
    std::string path = (dir / "tolvik.db").string();
    make_db_at(path, start);
    {
      // Something only that version has, to see that earlier steps did not rerun.
      auto conn = Connection::open_default(path);
      ASSERT_TRUE(conn->exec("CREATE TABLE marker (x)"));
    }
    auto conn = open(path);
    ASSERT_TRUE(conn) << conn.error().message();
    EXPECT_EQ(meta_version(*conn), "6");
    auto tables = names(*conn, "table");
    // marker is taken out before comparing because it is not part of the live schema.
    tables.erase(std::remove(tables.begin(), tables.end(), "marker"), tables.end());
    EXPECT_THAT(tables, ElementsAreArray(kLiveTables));
    EXPECT_THAT(names(*conn, "index"), ElementsAreArray(kLiveIndexes));
    EXPECT_TRUE(names(*conn, "trigger").empty());
  }
}

// At version 3 the file holds the prototype tables and eight triggers. A task row inserted
// directly is then found by a MATCH on knowledge_fts, so the search table follows task.
TEST(Open, PrototypeStepsBuildTheirTables) {
  TempDir dir;
  std::string path = (dir / "tolvik.db").string();
  make_db_at(path, 3);
  auto conn = Connection::open_default(path);
  auto tables = names(*conn, "table");
  for (const char* t : {"project", "task", "phase", "checkpoint", "artifact", "updates", "request", "person",
                        "memory", "tag", "object_tag", "knowledge_fts", "task_link", "task_sync", "external_account"})
    EXPECT_NE(std::find(tables.begin(), tables.end(), t), tables.end()) << t;
  EXPECT_EQ(names(*conn, "trigger").size(), 8u);
  ASSERT_TRUE(conn->exec("INSERT INTO task (id, title, created_at, updated_at) VALUES ('t', 'hello world', '', '')"));
  auto hits = conn->query_one<std::int64_t>("SELECT count(*) FROM knowledge_fts WHERE knowledge_fts MATCH 'wor'",
                                            [](Statement& s) -> DbResult<std::int64_t> { return s.column_int64(0); });
  ASSERT_TRUE(hits);
  EXPECT_EQ(**hits, 1);
}

TEST(Open, StoredVersionTextsThatRead) {
  // (stored text, expected outcome: the version text in meta afterwards)
  for (const char* text : {" 6 ", "+4", "-3", "1", "\t5\n"}) {
    SCOPED_TRACE(text);
    TempDir dir;
    std::string path = (dir / "tolvik.db").string();
    make_db_at(path, 0);
    set_version_text(path, text);
    // Each of these texts parses, so open succeeds whether or not it then runs steps on this file.
    auto conn = open(path);
    ASSERT_TRUE(conn) << conn.error().message();
  }
  // " 6 " runs nothing, so the text stays as stored.
  TempDir dir;
  std::string path = (dir / "tolvik.db").string();
  // This file really is at 6, so no step runs to rewrite the stored text.
  make_db_at(path, 6);
  set_version_text(path, " 6 ");
  auto conn = open(path);
  ASSERT_TRUE(conn);
  EXPECT_EQ(meta_version(*conn), " 6 ");
}

TEST(Open, UnreadableAndNewerVersionsAreRefusedWithTheFileUnchanged) {
  struct Case {
    const char* stored;  // null: no row at all
    const char* message;
  };
  const Case cases[] = {
      {"6.0", "schema version is unreadable: \"6.0\""},
      {"abc", "schema version is unreadable: \"abc\""},
      {nullptr, "schema version is unreadable: \"<missing>\""},
      {"", "schema version is unreadable: \"\""},
      {"99999999999999999999", "schema version is unreadable: \"99999999999999999999\""},
      {"a\"b\\c\nd\te\x01", "schema version is unreadable: \"a\\\"b\\\\c\\nd\\te\\u{1}\""},
      {"7", "database is at schema version 7, newer than this build understands (6)"},
      {"007", "database is at schema version 7, newer than this build understands (6)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    TempDir dir;
    std::string path = (dir / "tolvik.db").string();
    make_db_at(path, 4);
    set_version_text(path, c.stored);
    // The file's bytes are read before open and compared after, to show that a refusal writes
    // nothing.
    std::string before = read_file(path);
    {
      // The scope ends the open attempt before the file is read again.
      auto conn = open(path);
      ASSERT_FALSE(conn);
      EXPECT_EQ(conn.error().message(), c.message);
    }
    EXPECT_EQ(read_file(path), before);
  }
}

// The refusal carries the found and supported versions as numbers, not only in its text.
TEST(Open, NewerVersionCarriesFoundAndSupported) {
  TempDir dir;
  std::string path = (dir / "tolvik.db").string();
  make_db_at(path, 6);
  set_version_text(path, "7");
  auto conn = open(path);
  ASSERT_FALSE(conn);
  const auto* newer = conn.error().get<MigrationError::NewerThanSupported>();
  ASSERT_NE(newer, nullptr);
  EXPECT_EQ(newer->found, 7);
  EXPECT_EQ(newer->supported, 6);
}

TEST(Open, FailingLastStepLeavesTheFileAtTheVersionBefore) {
  TempDir dir;
  std::string path = (dir / "tolvik.db").string();
  make_db_at(path, 5);
  {
    // A view of that name makes the step's CREATE TABLE fail.
    auto conn = Connection::open_default(path);
    ASSERT_TRUE(conn->exec("CREATE VIEW attachment_pending_deletion AS SELECT 1"));
  }
  {
    // The error is of the Step kind, and its cause holds the failing statement's message.
    auto conn = open(path);
    ASSERT_FALSE(conn);
    EXPECT_EQ(conn.error().message(), "migration to version 6 failed");
    ASSERT_NE(conn.error().get<MigrationError::Step>(), nullptr);
    EXPECT_NE(conn.error().cause()->message.find("already exists"), std::string::npos);
  }
  // Opened again without migrating, the file is still at 5, with no attachment_pending_deletion
  // table left by the failed step.
  auto conn = Connection::open_default(path);
  EXPECT_EQ(meta_version(*conn), "5");
  auto tables = names(*conn, "table");
  EXPECT_EQ(std::find(tables.begin(), tables.end(), "attachment_pending_deletion"), tables.end());
}

TEST(Migrate, ForeignKeysAreBackOnAfterAFailedRebuild) {
  TempDir dir;
  std::string path = (dir / "tolvik.db").string();
  make_db_at(path, 4);
  auto conn = Connection::open_default(path);
  // A view named folder makes step 5 fail, and foreign keys are on going in.
  ASSERT_TRUE(conn->exec("PRAGMA foreign_keys = ON; CREATE VIEW folder AS SELECT 1"));
  auto r = migrate(*conn);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "migration to version 5 failed");
  // After the failed step, enforcement is on, and the version and the prototype task table are as
  // they were before it.
  EXPECT_EQ(pragma_int(*conn, "foreign_keys"), 1);
  EXPECT_EQ(meta_version(*conn), "4");
  // The rolled-back step left the prototype tables in place.
  auto tables = names(*conn, "table");
  EXPECT_NE(std::find(tables.begin(), tables.end(), "task"), tables.end());
}

TEST(RunStep, DanglingReferencesFailTheStepAndRollItBack) {
  TempDir dir;
  std::string path = (dir / "tolvik.db").string();
  make_db_at(path, 4);
  auto conn = Connection::open_default(path);
  ASSERT_TRUE(conn->exec("PRAGMA foreign_keys = OFF"));
  // A hand-made step to version 5 with check_foreign_keys set; its two rows of b point at ids that
  // a never gets.
  const MigrationStep step{
      "CREATE TABLE a (id TEXT PRIMARY KEY);"
      "CREATE TABLE b (a_id TEXT REFERENCES a(id));"
      "INSERT INTO b VALUES ('x'); INSERT INTO b VALUES ('y');",
      5, true};
  auto r = run_step(*conn, step);
  ASSERT_FALSE(r);
  // The message has one b -> a per dangling row, joined by commas. The whole step is undone, b
  // included, and meta stays at 4.
  EXPECT_EQ(r.error().message(), "migration to version 5 left dangling references: b -> a, b -> a");
  EXPECT_EQ(meta_version(*conn), "4");
  auto tables = names(*conn, "table");
  EXPECT_EQ(std::find(tables.begin(), tables.end(), "b"), tables.end());
}

TEST(RunStep, FailingSqlIsAStepErrorWithItsCause) {
  TempDir dir;
  std::string path = (dir / "tolvik.db").string();
  make_db_at(path, 5);
  auto conn = Connection::open_default(path);
  // The flag is off, so this step fails on the SQL itself after x was created, and the rollback
  // must remove x too.
  const MigrationStep step{"CREATE TABLE x (a); SELECT no_such_function();", 6, false};
  auto r = run_step(*conn, step);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "migration to version 6 failed");
  EXPECT_NE(r.error().cause()->message.find("no_such_function"), std::string::npos);
  EXPECT_EQ(meta_version(*conn), "5");
  auto tables = names(*conn, "table");
  EXPECT_EQ(std::find(tables.begin(), tables.end(), "x"), tables.end());
}

TEST(Open, UnopenableFileIsADbError) {
  TempDir dir;
  // A directory sitting where the file should be cannot be opened as a database, and the error is
  // of the Db kind.
  std::filesystem::create_directory(dir / "tolvik.db");
  auto conn = open((dir / "tolvik.db").string());
  ASSERT_FALSE(conn);
  EXPECT_NE(conn.error().get<MigrationError::Db>(), nullptr);
  EXPECT_FALSE(conn.error().message().empty());
}

TEST(ParseVersion, Forms) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> value;
  };
  const Case cases[] = {{"6", 6},          {" 6 ", 6},      {"+4", 4},
                        {"-3", -3},        {"007", 7},      {"6.0", std::nullopt},
                        {"", std::nullopt}, {"+", std::nullopt}, {"--1", std::nullopt},
                        {"1 2", std::nullopt}, {"9223372036854775807", INT64_MAX},
                        {"-9223372036854775808", INT64_MIN}, {"9223372036854775808", std::nullopt}};
  // parse_version accepts surrounding whitespace, one optional sign, leading zeros and the full
  // signed 64-bit range. A fraction, an empty or sign-only text, a doubled sign, inner whitespace
  // or one past INT64_MAX give no value.
  for (const auto& c : cases) EXPECT_EQ(parse_version(c.text), c.value) << c.text;
}

TEST(ResolveDbPath, CreatesTheDirectoryWithItsParents) {
  TempDir dir;
  // The file is tolvik.db inside the data directory, which is made along with every missing
  // parent. A second call on the existing directory succeeds too.
  auto path = resolve_db_path(FixedAppDirs(dir / "a/b/c"));
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, dir / "a/b/c/tolvik.db");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b/c"));
  EXPECT_TRUE(resolve_db_path(FixedAppDirs(dir / "a/b/c")));  // existing is fine
}

TEST(ResolveDbPath, TheDataDirectoryAndTheDatabaseFilesAreTheOwnersAloneWhateverTheUmask) {
  TempDir dir;
  // The umask is 0 for this test and restored on exit, so the modes seen come from the code and
  // not from the inherited mask.
  struct NoUmask {
    mode_t previous = ::umask(0);
    ~NoUmask() { ::umask(previous); }
  } no_umask;
  std::filesystem::create_directory(dir / "kept");
  std::filesystem::permissions(dir / "kept", std::filesystem::perms(0751));
  ASSERT_TRUE(resolve_db_path(FixedAppDirs(dir / "kept")));
  auto path = resolve_db_path(FixedAppDirs(dir / "new/tolvik"));
  ASSERT_TRUE(path);
  auto conn = open(path->string());
  ASSERT_TRUE(conn);
  // Each directory made here, parent included, is 0700, while one that already existed keeps its
  // 0751.
  EXPECT_EQ(mode_of(dir / "new"), 0700);
  EXPECT_EQ(mode_of(dir / "new/tolvik"), 0700);
  EXPECT_EQ(mode_of(dir / "kept"), 0751) << "a folder the person made keeps its mode";

  // The write-ahead log and its index appear with the first write.
  ASSERT_TRUE(conn->exec("CREATE TABLE probe (x); INSERT INTO probe VALUES (1)"));
  // The main file, the write-ahead log and its shared-memory index are each readable and writable
  // by the owner only.
  for (const char* name : {"tolvik.db", "tolvik.db-wal", "tolvik.db-shm"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(mode_of(dir / "new/tolvik" / name), 0600);
  }
  // The rollback journal, where a database uses one, follows the same rule.
  ASSERT_TRUE(conn->exec("PRAGMA journal_mode = DELETE"));
  // After a transaction, TRUNCATE leaves the journal file in place where DELETE would remove it,
  // so its mode can still be read.
  ASSERT_TRUE(conn->exec("PRAGMA journal_mode = TRUNCATE"));
  ASSERT_TRUE(conn->exec("INSERT INTO probe VALUES (2)"));
  EXPECT_EQ(mode_of(dir / "new/tolvik/tolvik.db-journal"), 0600);
}

TEST(ResolveDbPath, UncreatableDirectoryFails) {
  TempDir dir;
  { std::ofstream(dir / "file") << "x"; }
  // A regular file in the path means the directory cannot be made, and the error text says could
  // not create.
  auto path = resolve_db_path(FixedAppDirs(dir / "file/sub"));
  ASSERT_FALSE(path);
  EXPECT_NE(path.error().find("could not create"), std::string::npos);
}

TEST(XdgAppDirs, OverrideThenXdgThenHome) {
  // Values are copied out before any setenv, which may invalidate what getenv returned. Each one
  // is restored at the end, or unset if it was absent.
  const char* saved[] = {getenv("TOLVIK_DATA_DIR"), getenv("XDG_DATA_HOME"), getenv("HOME")};
  std::string keep[3];
  for (int i = 0; i < 3; ++i) keep[i] = saved[i] ? saved[i] : "";
  setenv("HOME", "/home/someone", 1);
  setenv("XDG_DATA_HOME", "/xdg", 1);
  setenv("TOLVIK_DATA_DIR", "/override", 1);
  // TOLVIK_DATA_DIR wins over XDG_DATA_HOME, which wins over HOME. The last two are followed by
  // tolvik or .local/share/tolvik.
  EXPECT_EQ(*XdgAppDirs().data_dir(), "/override");
  unsetenv("TOLVIK_DATA_DIR");
  EXPECT_EQ(*XdgAppDirs().data_dir(), "/xdg/tolvik");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(*XdgAppDirs().data_dir(), "/home/someone/.local/share/tolvik");
  const char* vars[] = {"TOLVIK_DATA_DIR", "XDG_DATA_HOME", "HOME"};
  for (int i = 0; i < 3; ++i) {
    if (saved[i]) setenv(vars[i], keep[i].c_str(), 1);
    else unsetenv(vars[i]);
  }
}

}  // namespace
}  // namespace tolvik::db
