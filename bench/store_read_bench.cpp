// Reading every record with its tags, people and attachments, beside bare
// SQLite calls that step through the same rows and copy their columns out,
// and the JSON text list_all_items answers with (before previews), at 1,000,
// 10,000 and 100,000 records. The closing lines give each read as a ratio to
// its baseline and how the text's time grows with the library.
//
// The database: a third each of to-dos, notes and events over 50 projects in
// 10 folders; each record with 2 tags, 1 person and 1 attachment row; every
// tenth record in the bin. Built once per size with bare INSERTs in one
// transaction. The records' ord follows the order they are stored in, except
// in the library where records go to projects picked at random and each
// project counts its own records from 0, as when they are added to the end
// of their lists one by one: there stored order and ord order differ.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <utility>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/json_text.hpp"
#include "db/migrate.hpp"
#include "store/read.hpp"

namespace {

using tolvik::db::Connection;

constexpr int kFolders = 10;
constexpr int kProjects = 50;
constexpr int kTags = 20;
constexpr int kPeople = 30;

std::string id_of(const char* prefix, long n) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s%032lx", prefix, n);
  return buf;
}

void check(int rc, sqlite3* db, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::cerr << what << ": " << sqlite3_errmsg(db) << "\n";
    std::exit(1);
  }
}

// A prepared INSERT run once per row with text and integer parameters.
class Insert {
 public:
  Insert(sqlite3* db, const char* sql) : db_(db) { check(sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr), db, sql); }
  ~Insert() { sqlite3_finalize(stmt_); }
  Insert& text(int i, const std::string& v) {
    sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Insert& integer(int i, long v) {
    sqlite3_bind_int64(stmt_, i, v);
    return *this;
  }
  Insert& null(int i) {
    sqlite3_bind_null(stmt_, i);
    return *this;
  }
  void run() {
    check(sqlite3_step(stmt_), db_, "insert");
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// How the records' ord is given.
enum class Ords { Stored, ByProject };

void fill(Connection& conn, long records, Ords ords) {
  sqlite3* db = conn.raw();
  check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
  {
    Insert folder(db,
                  "INSERT INTO folder (id, name, status, status_changed_at, collapsed, ord, created_at, updated_at) "
                  "VALUES (?1, ?2, 'Active', '2026-07-01T08:00', 0, ?3, '2026-07-01T08:00', '2026-07-01T08:00')");
    for (int f = 0; f < kFolders; ++f) folder.text(1, id_of("fld_", f)).text(2, "文件夹 " + std::to_string(f)).integer(3, f).run();
    Insert project(db,
                   "INSERT INTO project (id, folder_id, name, status, status_changed_at, ord, created_at, updated_at) "
                   "VALUES (?1, ?2, ?3, 'Active', '2026-07-01T08:00', ?4, '2026-07-01T08:00', '2026-07-01T08:00')");
    for (int p = 0; p < kProjects; ++p) {
      project.text(1, id_of("prj_", p)).text(2, id_of("fld_", p % kFolders)).text(3, "项目 " + std::to_string(p));
      project.integer(4, p).run();
    }
    Insert tag(db, "INSERT INTO tag (id, name, color, created_at) VALUES (?1, ?2, 'blue', '2026-07-01T08:00')");
    for (int t = 0; t < kTags; ++t) tag.text(1, id_of("tag_", t)).text(2, "标签" + std::to_string(t)).run();
    Insert person(db, "INSERT INTO person (id, name, created_at) VALUES (?1, ?2, '2026-07-01T08:00')");
    for (int p = 0; p < kPeople; ++p) person.text(1, id_of("psn_", p)).text(2, "人" + std::to_string(p)).run();

    Insert item(db,
                "INSERT INTO item (id, project_id, kind, title, body, at, duration, rrule, reminder_rule, "
                "reminder_value, status, starred, ord, created_at, updated_at, deleted_at, deleted_with_parent) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, NULL, ?8, ?9, ?10, 0, ?11, '2026-07-01T08:00', "
                "'2026-07-02T08:00', ?12, 0)");
    Insert item_tag(db, "INSERT INTO item_tag (item_id, tag_id) VALUES (?1, ?2)");
    Insert item_person(db, "INSERT INTO item_person (item_id, person_id) VALUES (?1, ?2)");
    Insert attachment(db,
                      "INSERT INTO attachment (id, item_id, name, mime, size, rel_path, added_at) "
                      "VALUES (?1, ?2, ?3, 'application/pdf', ?4, ?5, '2026-07-01T09:00')");
    std::vector<long> project_size(kProjects, 0);
    std::uint64_t pick = 1;  // a fixed pseudo-random sequence
    static const char* kKinds[] = {"todo", "note", "event"};
    static const char* kStatuses[] = {"open", "open", "scheduled"};
    for (long n = 0; n < records; ++n) {
      const std::string id = id_of("itm_", n);
      const int kind = static_cast<int>(n % 3);
      long project = n % kProjects;
      long ord = n;
      if (ords == Ords::ByProject) {
        pick = pick * 6364136223846793005u + 1442695040888963407u;
        project = static_cast<long>((pick >> 33) % kProjects);
        ord = project_size[static_cast<std::size_t>(project)]++;
      }
      item.text(1, id).text(2, id_of("prj_", project)).text(3, kKinds[kind]);
      item.text(4, "记录 " + std::to_string(n) + " 的标题");
      item.text(5, "一段正文，写着第 " + std::to_string(n) + " 条记录的细节。\n\n- 一\n- 二\n");
      item.text(6, "2026-08-" + std::string(n % 28 < 9 ? "0" : "") + std::to_string(n % 28 + 1) + "T09:30");
      if (kind == 2) item.integer(7, 60); else item.null(7);
      if (kind == 1) item.null(8).null(9); else item.text(8, "minutes_before").integer(9, 30);
      item.text(10, kStatuses[kind]).integer(11, ord);
      if (n % 10 == 9) item.text(12, "2026-07-20T08:00"); else item.null(12);
      item.run();
      item_tag.text(1, id).text(2, id_of("tag_", n % kTags)).run();
      item_tag.text(1, id).text(2, id_of("tag_", (n + 7) % kTags)).run();
      item_person.text(1, id).text(2, id_of("psn_", n % kPeople)).run();
      const std::string att = id_of("att_", n);
      attachment.text(1, att).text(2, id).text(3, "资料.pdf").integer(4, 1000 + n).text(5, att + "/资料.pdf").run();
    }
  }
  check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
}

struct Database {
  std::filesystem::path dir;
  Connection conn;
  ~Database() {
    conn = Connection();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

// One database per size and way of giving ords, built the first time it is asked for.
Database& database(long records, Ords ords = Ords::Stored) {
  static std::map<std::pair<long, Ords>, std::unique_ptr<Database>> built;
  auto& slot = built[{records, ords}];
  if (!slot) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tolvik-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::exit(1);
    slot = std::make_unique<Database>();
    slot->dir = pattern;
    auto opened = tolvik::db::open((slot->dir / "tolvik.db").string());
    if (!opened) {
      std::cerr << opened.error().message() << "\n";
      std::exit(1);
    }
    slot->conn = std::move(*opened);
    fill(slot->conn, records, ords);
  }
  return *slot;
}

// ---- the read under test ----------------------------------------------------

void BM_AllItems(benchmark::State& state) {
  Connection& conn = database(state.range(0)).conn;
  std::size_t rows = 0;
  for (auto _ : state) {
    auto items = tolvik::store::read::all_items(conn);
    if (!items) {
      state.SkipWithError(items.error().message().c_str());
      return;
    }
    rows = items->size();
    benchmark::DoNotOptimize(items->data());
  }
  state.counters["records"] = static_cast<double>(rows);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * rows));
}

// The JSON text list_all_items answers with, written while the rows are read:
// what grows with the library on the core's side of a call.
void answer(benchmark::State& state, Ords ords) {
  Connection& conn = database(state.range(0), ords).conn;
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto text = tolvik::store::read::all_items_text(conn, {});
    if (!text) {
      state.SkipWithError(text.error().message().c_str());
      return;
    }
    tolvik::store::read::write_held(*text);
    bytes = text->json.size();
    benchmark::DoNotOptimize(text->json.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
void BM_AllItemsAnswer(benchmark::State& state) { answer(state, Ords::Stored); }
// The same where ord order is not stored order.
void BM_AllItemsAnswerByProject(benchmark::State& state) { answer(state, Ords::ByProject); }

// The same text from every record read into one list first, then written:
// the answer's cost beside the streamed one.
void BM_AllItemsListThenText(benchmark::State& state) {
  Connection& conn = database(state.range(0)).conn;
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto items = tolvik::store::read::all_items(conn);
    if (!items) {
      state.SkipWithError(items.error().message().c_str());
      return;
    }
    const std::string text = tolvik::model::json_text(*items);
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

// ---- the baselines: bare SQLite calls, columns copied out -----------------

struct BareItem {
  std::string id, project_id, kind, title, body, at, rrule, reminder_rule, status, created_at, updated_at, deleted_at;
  std::int64_t duration = 0, reminder_value = 0, starred = 0, ord = 0, deleted_with_parent = 0;
};
struct BarePair {
  std::string item_id, other_id;
};
struct BareAttachment {
  std::string id, item_id, name, mime, added_at;
  std::int64_t size = 0;
};

std::string text_at(sqlite3_stmt* s, int i) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
  return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s, i))) : std::string();
}

template <class Row, class Copy>
std::vector<Row> step_all(sqlite3* db, const char* sql, const std::string* bound, Copy copy) {
  sqlite3_stmt* s = nullptr;
  check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), db, sql);
  if (bound) sqlite3_bind_text(s, 1, bound->data(), static_cast<int>(bound->size()), SQLITE_STATIC);
  std::vector<Row> rows;
  while (sqlite3_step(s) == SQLITE_ROW) rows.push_back(copy(s));
  sqlite3_finalize(s);
  return rows;
}

BareItem copy_item(sqlite3_stmt* s) {
  BareItem r;
  r.id = text_at(s, 0);
  r.project_id = text_at(s, 1);
  r.kind = text_at(s, 2);
  r.title = text_at(s, 3);
  r.body = text_at(s, 4);
  r.at = text_at(s, 5);
  r.duration = sqlite3_column_int64(s, 6);
  r.rrule = text_at(s, 7);
  r.reminder_rule = text_at(s, 8);
  r.reminder_value = sqlite3_column_int64(s, 9);
  r.status = text_at(s, 10);
  r.starred = sqlite3_column_int64(s, 11);
  r.ord = sqlite3_column_int64(s, 12);
  r.created_at = text_at(s, 13);
  r.updated_at = text_at(s, 14);
  r.deleted_at = text_at(s, 15);
  r.deleted_with_parent = sqlite3_column_int64(s, 16);
  return r;
}
BarePair copy_pair(sqlite3_stmt* s) { return {text_at(s, 0), text_at(s, 1)}; }
BareAttachment copy_attachment(sqlite3_stmt* s) {
  return {text_at(s, 0), text_at(s, 1), text_at(s, 2), text_at(s, 3), text_at(s, 5), sqlite3_column_int64(s, 4)};
}

const char* kItemsSql =
    "SELECT id, project_id, kind, title, body, at, duration, rrule, reminder_rule, reminder_value, status, starred, "
    "ord, created_at, updated_at, deleted_at, deleted_with_parent FROM item WHERE deleted_at IS NULL ORDER BY ord";

// The same rows by the plainest SQL, without the id array: the records, then
// the tag, person and attachment rows of the records not in the bin, each in
// the reader's order. SQLite plans these joins less well than json_each, so
// at small sizes this one can be the slower.
void BM_BareJoin(benchmark::State& state) {
  sqlite3* db = database(state.range(0)).conn.raw();
  std::size_t rows = 0;
  for (auto _ : state) {
    auto items = step_all<BareItem>(db, kItemsSql, nullptr, copy_item);
    auto tags = step_all<BarePair>(
        db,
        "SELECT t.item_id, t.tag_id FROM item_tag t JOIN item i ON i.id = t.item_id "
        "WHERE i.deleted_at IS NULL ORDER BY t.rowid",
        nullptr, copy_pair);
    auto people = step_all<BarePair>(
        db,
        "SELECT t.item_id, t.person_id FROM item_person t JOIN item i ON i.id = t.item_id "
        "WHERE i.deleted_at IS NULL ORDER BY t.rowid",
        nullptr, copy_pair);
    auto attachments = step_all<BareAttachment>(
        db,
        "SELECT a.id, a.item_id, a.name, a.mime, a.size, a.added_at FROM attachment a JOIN item i ON i.id = a.item_id "
        "WHERE i.deleted_at IS NULL ORDER BY a.added_at",
        nullptr, copy_attachment);
    rows = items.size();
    benchmark::DoNotOptimize(tags.data());
    benchmark::DoNotOptimize(people.data());
    benchmark::DoNotOptimize(attachments.data());
  }
  state.counters["records"] = static_cast<double>(rows);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * rows));
}

// The reader's own four statements (the ids bound as one JSON array), stepped
// bare: what is left between this and the read is mapping and grouping.
void BM_BareSameSql(benchmark::State& state) {
  sqlite3* db = database(state.range(0)).conn.raw();
  std::size_t rows = 0;
  for (auto _ : state) {
    auto items = step_all<BareItem>(db, kItemsSql, nullptr, copy_item);
    std::string ids = "[";
    for (const auto& item : items) {
      if (ids.size() > 1) ids += ',';
      ids += '"' + item.id + '"';
    }
    ids += ']';
    auto tags = step_all<BarePair>(
        db, "SELECT item_id, tag_id FROM item_tag WHERE item_id IN (SELECT value FROM json_each(?1)) ORDER BY rowid",
        &ids, copy_pair);
    auto people = step_all<BarePair>(
        db,
        "SELECT item_id, person_id FROM item_person WHERE item_id IN (SELECT value FROM json_each(?1)) ORDER BY rowid",
        &ids, copy_pair);
    auto attachments = step_all<BareAttachment>(
        db,
        "SELECT id, item_id, name, mime, size, added_at FROM attachment "
        "WHERE item_id IN (SELECT value FROM json_each(?1)) ORDER BY added_at",
        &ids, copy_attachment);
    rows = items.size();
    benchmark::DoNotOptimize(tags.data());
    benchmark::DoNotOptimize(people.data());
    benchmark::DoNotOptimize(attachments.data());
  }
  state.counters["records"] = static_cast<double>(rows);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * rows));
}

void Sizes(benchmark::internal::Benchmark* b) { b->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond); }
BENCHMARK(BM_BareJoin)->Apply(Sizes);
BENCHMARK(BM_BareSameSql)->Apply(Sizes);
BENCHMARK(BM_AllItems)->Apply(Sizes);
BENCHMARK(BM_AllItemsAnswer)->Apply(Sizes);
BENCHMARK(BM_AllItemsAnswerByProject)->Apply(Sizes);
BENCHMARK(BM_AllItemsListThenText)->Apply(Sizes);

// Prints the usual table, then each read's time as a ratio to both baselines
// of the same size, and how the read's time grows with the size.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // With repetitions the median stands for the size; otherwise the one run.
    for (const auto& run : runs) {
      if (run.error_occurred) continue;
      const std::string name = run.run_name.str();
      if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name == "median") medians_[name] = run.GetAdjustedRealTime();
      } else {
        times_[name] = run.GetAdjustedRealTime();
      }
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::cout << "\nall_items against the baselines (time ratio; target at most 3):\n";
    double previous = 0;
    for (const char* size : {"1000", "10000", "100000"}) {
      const double read = time("BM_AllItems", size);
      const double join = time("BM_BareJoin", size);
      const double same = time("BM_BareSameSql", size);
      if (read <= 0 || join <= 0 || same <= 0) continue;
      std::printf("  %6s records: %8.2f ms  x%.2f BM_BareSameSql  x%.2f BM_BareJoin", size, read, read / same,
                  read / join);
      if (previous > 0) std::printf("  x%.1f the time of the size before", read / previous);
      std::printf("\n");
      previous = read;
    }
    std::cout << "\nthe JSON text of every record (growth per tenfold; target at most x11):\n";
    for (const char* name : {"BM_AllItemsAnswer", "BM_AllItemsAnswerByProject", "BM_AllItemsListThenText"}) {
      std::printf("  %s\n", name);
      previous = 0;
      for (const char* size : {"1000", "10000", "100000"}) {
        const double answer = time(name, size);
        if (answer <= 0) continue;
        std::printf("    %6s records: %8.2f ms", size, answer);
        if (previous > 0) std::printf("  x%.1f the time of the size before", answer / previous);
        std::printf("\n");
        previous = answer;
      }
    }
  }

 private:
  double time(const std::string& name, const std::string& size) const {
    const std::string key = name + "/" + size;
    if (auto it = medians_.find(key); it != medians_.end()) return it->second;
    auto it = times_.find(key);
    return it == times_.end() ? 0 : it->second;
  }
  std::map<std::string, double> times_;
  std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
