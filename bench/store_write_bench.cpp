// Creating a record and a title-only save through the store, each beside a
// bare-SQLite baseline that runs the same INSERT or UPDATE plus one history
// INSERT in one transaction, on a database of 10,000 records with the same
// pragmas (WAL, foreign keys on, the store connection's synchronous setting).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "failure_aware_reporter.hpp"
#include "item/application.hpp"
#include "db/migrate.hpp"
#include "store/ids.hpp"
#include "store/write.hpp"

namespace {

using tolvik::db::Connection;

// TOLVIK_BENCH_RECORDS sets a smaller library for the test command's smoke run.
const int kRecords = [] {
  // An unset variable, or one that `atoi` reads as zero or less (such as "abc" or "-5"), falls
  // back to 10,000 records. "500" gives 500.
  const char* given = std::getenv("TOLVIK_BENCH_RECORDS");
  const int n = given != nullptr ? std::atoi(given) : 0;
  return n > 0 ? n : 10'000;
}();
constexpr int kFolders = 10;
constexpr int kProjects = 50;
constexpr int kTags = 20;
constexpr int kPeople = 20;
// Every write in the loops uses this one timestamp, so no benchmark formats the time on each
// iteration.
constexpr const char* kNow = "2026-08-01T09:30";

// Setup failures throw here with `what` as the message, which ends the run instead of timing a
// broken database.
void must(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error(what);
}

// Ids are "itm_" plus the number zero-padded to 32 digits, so 7 becomes "itm_" followed by 31
// zeros and a 7. That is 36 characters plus the terminator, which fits in 40. The save benchmarks
// rebuild seeded ids with this same function.
std::string record_id(int i) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "itm_%032d", i);
  return buf;
}

// 10 folders of 5 projects; records a third each of to-dos, notes and events,
// each with 2 tags, 1 person and 1 attachment row, every tenth in the bin.
void seed(Connection& conn) {
  // The whole seed runs in one transaction, so tens of thousands of inserts share a single commit.
  must(conn.exec("BEGIN").has_value(), "begin seed");
  for (int f = 0; f < kFolders; ++f)
    must(conn.execute("INSERT INTO folder (id, name, status, status_changed_at, ord, created_at, updated_at) "
                      "VALUES (?1, ?2, 'Active', 'T0', ?3, 'T0', 'T0')",
                      "fld_" + std::to_string(f), "Folder " + std::to_string(f), f)
             .has_value(),
         "folder");
  // Projects go round-robin over folders, with `ord` counting within each folder. For example, p =
  // 23 goes to fld_3 with ord 2.
  for (int p = 0; p < kProjects; ++p)
    must(conn.execute("INSERT INTO project (id, folder_id, name, status, status_changed_at, ord, created_at, "
                      "updated_at) VALUES (?1, ?2, ?3, 'Active', 'T0', ?4, 'T0', 'T0')",
                      "prj_" + std::to_string(p), "fld_" + std::to_string(p % kFolders),
                      "Project " + std::to_string(p), p / kFolders)
             .has_value(),
         "project");
  for (int t = 0; t < kTags; ++t)
    must(conn.execute("INSERT INTO tag (id, name, color, created_at) VALUES (?1, ?2, 'blue', 'T0')",
                      "tag_" + std::to_string(t), "tag " + std::to_string(t))
             .has_value(),
         "tag");
  for (int n = 0; n < kPeople; ++n)
    must(conn.execute("INSERT INTO person (id, name, created_at) VALUES (?1, ?2, 'T0')", "psn_" + std::to_string(n),
                      "Person " + std::to_string(n))
             .has_value(),
         "person");
  static const char* kKinds[] = {"todo", "note", "event"};
  static const char* kStatuses[] = {"open", "open", "scheduled"};
  for (int i = 0; i < kRecords; ++i) {
    const std::string id = record_id(i);
    // Records 9, 19, 29 and so on get deleted_at 'T1'. The rest bind an empty optional, which
    // stores NULL.
    const bool binned = i % 10 == 9;
    std::optional<std::string> deleted_at;
    if (binned) deleted_at = "T1";
    // `ord` counts records within their project. For example, i = 120 lands in prj_20 with ord 2,
    // and 10,000 records reach at most ord 199.
    must(conn.execute("INSERT INTO item (id, project_id, kind, title, body, at, status, ord, created_at, updated_at, "
                      "deleted_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 'T0', 'T0', ?9)",
                      id, "prj_" + std::to_string(i % kProjects), kKinds[i % 3], "Record " + std::to_string(i),
                      "Some body text for record " + std::to_string(i), "2026-08-02T10:00", kStatuses[i % 3],
                      i / kProjects, deleted_at)
             .has_value(),
         "item");
    // The two tags are consecutive modulo 20, so they always differ. For example, i = 19 gets
    // tag_19 and tag_0.
    must(conn.execute("INSERT INTO item_tag (item_id, tag_id) VALUES (?1, ?2), (?1, ?3)", id,
                      "tag_" + std::to_string(i % kTags), "tag_" + std::to_string((i + 1) % kTags))
             .has_value(),
         "item_tag");
    must(conn.execute("INSERT INTO item_person (item_id, person_id) VALUES (?1, ?2)", id,
                      "psn_" + std::to_string(i % kPeople))
             .has_value(),
         "item_person");
    // Each record gets its own attachment id and relative path, derived from i.
    must(conn.execute("INSERT INTO attachment (id, item_id, name, mime, size, rel_path, added_at) "
                      "VALUES (?1, ?2, 'f.txt', 'text/plain', 100, ?3, 'T0')",
                      "att_" + std::to_string(i), id, "att_d" + std::to_string(i) + "/f.txt")
             .has_value(),
         "attachment");
  }
  must(conn.exec("COMMIT").has_value(), "commit seed");
}

class BenchDir {
 public:
  BenchDir() {
    // `mkdtemp` rewrites the trailing XXXXXX in place inside the string's buffer. After the call
    // succeeds, `pattern` holds the path of the created folder.
    std::string pattern = (std::filesystem::temp_directory_path() / "tolvik-bench-XXXXXX").string();
    must(mkdtemp(pattern.data()) != nullptr, "mkdtemp");
    path_ = pattern;
  }
  ~BenchDir() {
    // The `error_code` overload keeps `remove_all` from throwing inside a destructor. A failed
    // removal is ignored.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string file(const char* name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// A seeded, migrated database in a fresh folder.
struct StoreDb {
  // Members are destroyed in reverse order, so `conn` closes before `dir` deletes the folder
  // holding its files.
  BenchDir dir;
  Connection conn;
  // The store's own open is used before seeding, so the seed runs against the schema that `open`
  // leaves.
  StoreDb() {
    auto opened = tolvik::db::open(dir.file("tolvik.db"));
    must(opened.has_value(), "open store db");
    conn = std::move(*opened);
    seed(conn);
  }
};

// The synchronous setting a store connection runs with, for the baseline.
int store_synchronous() {
  BenchDir dir;
  auto opened = tolvik::db::open(dir.file("tolvik.db"));
  must(opened.has_value(), "open store db");
  auto v = opened->query_one<std::int64_t>(
      "PRAGMA synchronous", [](tolvik::db::Statement& s) -> tolvik::db::DbResult<std::int64_t> {
        return s.column_int64(0);
      });
  // The outer check requires the query to succeed, and the inner one requires it to return a row.
  must(v && *v, "read synchronous");
  return static_cast<int>(**v);
}

// The same seeded database, then opened with the bare C API and the same pragmas.
struct BareDb {
  BenchDir dir;
  sqlite3* db = nullptr;
  explicit BareDb(int synchronous) {
    {
      auto opened = tolvik::db::open(dir.file("tolvik.db"));
      must(opened.has_value(), "open baseline db");
      seed(*opened);
    }
    // NOMUTEX fits here because each benchmark uses its connection from a single thread.
    must(sqlite3_open_v2(dir.file("tolvik.db").c_str(), &db,
                         SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                         nullptr) == SQLITE_OK,
         "open bare");
    exec("PRAGMA journal_mode = WAL");
    exec("PRAGMA foreign_keys = ON");
    exec("PRAGMA synchronous = " + std::to_string(synchronous));
  }
  ~BareDb() { sqlite3_close_v2(db); }
  void exec(const std::string& sql) {
    must(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK, sql + ": " + sqlite3_errmsg(db));
  }
  sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    // The PERSISTENT flag marks the statement for repeated use across every iteration. On failure,
    // the SQL text becomes the error message.
    must(sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) == SQLITE_OK, sql);
    return stmt;
  }
};

void text(sqlite3_stmt* stmt, int index, const std::string& value) {
  // SQLITE_TRANSIENT makes SQLite copy the text. This is needed because callers pass temporaries,
  // such as "prj_" + n, that die right after the call.
  sqlite3_bind_text(stmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
}

void step_done(sqlite3* db, sqlite3_stmt* stmt) {
  // Resetting after the step lets the statement run again. Bindings survive the reset and are
  // overwritten on the next iteration.
  must(sqlite3_step(stmt) == SQLITE_DONE, sqlite3_errmsg(db));
  sqlite3_reset(stmt);
}

// `field` is always a string literal, so it can be bound with SQLITE_STATIC. A null `from` stores
// NULL in from_value, which creation uses.
void insert_history(BareDb& bare, sqlite3_stmt* stmt, const std::string& target, const char* field,
                    const std::string* from, const std::string& to) {
  text(stmt, 1, tolvik::store::ids::make(tolvik::store::ids::kChange));
  text(stmt, 2, target);
  text(stmt, 3, kNow);
  sqlite3_bind_text(stmt, 4, field, -1, SQLITE_STATIC);
  if (from) {
    text(stmt, 5, *from);
  } else {
    sqlite3_bind_null(stmt, 5);
  }
  text(stmt, 6, to);
  step_done(bare.db, stmt);
}

// target_kind is fixed to 'item'. The other six values are bound by insert_history in order.
constexpr const char* kHistorySql =
    "INSERT INTO change (id, target_kind, target_id, at, field, from_value, to_value) "
    "VALUES (?1, 'item', ?2, ?3, ?4, ?5, ?6)";

void BM_CreateItem_Store(benchmark::State& state) {
  StoreDb store;
  int n = 0;
  for (auto _ : state) {
    tolvik::store::write::NewItem item;
    // The project rotates with n % 50, and n also makes each title unique.
    item.project_id = "prj_" + std::to_string(n % kProjects);
    item.title = "New record " + std::to_string(n++);
    auto id = tolvik::store::write::create_item(store.conn, item, kNow);
    // On a failed create, SkipWithError marks this benchmark as errored in the report.
    if (!id) state.SkipWithError(id.error().message().c_str());
    benchmark::DoNotOptimize(id);
  }
}

void BM_CreateItem_Bare(benchmark::State& state) {
  BareDb bare(store_synchronous());
  // ord starts at 1000 + n, above every seeded ord (at most 199 for 10,000 records). created_at
  // and updated_at share ?5.
  sqlite3_stmt* insert = bare.prepare(
      "INSERT INTO item (id, project_id, kind, title, body, status, starred, ord, created_at, updated_at) "
      "VALUES (?1, ?2, 'todo', ?3, '', 'open', 0, ?4, ?5, ?5)");
  sqlite3_stmt* history = bare.prepare(kHistorySql);
  int n = 0;
  for (auto _ : state) {
    const std::string id = tolvik::store::ids::make(tolvik::store::ids::kItem);
    const std::string title = "New record " + std::to_string(n);
    // Each iteration is one transaction: the item insert plus its history row.
    bare.exec("BEGIN DEFERRED");
    text(insert, 1, id);
    text(insert, 2, "prj_" + std::to_string(n % kProjects));
    text(insert, 3, title);
    sqlite3_bind_int64(insert, 4, 1000 + n++);
    text(insert, 5, kNow);
    step_done(bare.db, insert);
    insert_history(bare, history, id, "created", nullptr, title);
    bare.exec("COMMIT");
  }
  sqlite3_finalize(insert);
  sqlite3_finalize(history);
}

void BM_SaveTitle_Store(benchmark::State& state) {
  StoreDb store;
  int n = 0;
  for (auto _ : state) {
    tolvik::item::application::ItemSave save;
    save.patch.title = tolvik::item::KeepOrSet<std::string>::set("Renamed " + std::to_string(n));
    // n * 7 modulo the record count walks seeded ids in steps of 7 (records 0, 7, 14 and so on).
    // Binned records are included in the walk, for example record 49.
    auto saved = tolvik::item::application::save_item(store.conn, record_id((n * 7) % kRecords), save, kNow);
    ++n;
    if (!saved) state.SkipWithError(saved.error().message().c_str());
  }
}

void BM_SaveTitle_Bare(benchmark::State& state) {
  BareDb bare(store_synchronous());
  // Only the title and updated_at change, keyed by id, which matches the store's title-only save.
  sqlite3_stmt* update = bare.prepare("UPDATE item SET title=?1, updated_at=?2 WHERE id=?3");
  sqlite3_stmt* history = bare.prepare(kHistorySql);
  int n = 0;
  for (auto _ : state) {
    const std::string id = record_id((n * 7) % kRecords);
    const std::string title = "Renamed " + std::to_string(n++);
    // from_value is the constant "Record", so the baseline never reads the old title.
    const std::string old = "Record";
    bare.exec("BEGIN DEFERRED");
    text(update, 1, title);
    text(update, 2, kNow);
    text(update, 3, id);
    step_done(bare.db, update);
    insert_history(bare, history, id, "title", &old, title);
    bare.exec("COMMIT");
  }
  sqlite3_finalize(update);
  sqlite3_finalize(history);
}

// Results are reported in microseconds per iteration.
BENCHMARK(BM_CreateItem_Store)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CreateItem_Bare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveTitle_Store)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveTitle_Bare)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Unknown command-line flags end the program with status 1 before any benchmark runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::FailureAwareReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // The exit status follows the reporter's `failed()`, so a failing run also fails the command
  // that started it.
  return reporter.failed() ? 1 : 0;
}
