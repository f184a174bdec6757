// Calls through the command driver (tools/tolvik-call, one request line and
// one answer line over pipes) beside what they are measured against, in one
// run:
//   - `list_all_items` over 1,000, 10,000 and 100,000 records, beside the
//     store read alone on the same file (target: at most 2× at 10,000, and
//     at most ×11 for each tenfold);
//   - `list_all_items` of 200 records with a photo each, called again, beside
//     an answer of the same byte size without images (target: at most 1.5×);
//   - `create_item` into a list of 100 and of 10,000 records, beside the bare
//     SQLite transaction (the same INSERT and history row, the same pragmas)
//     (target: at most 1.5×, and the same cost at both lengths).
// The ratios are printed after the run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "attachment/paths.hpp"
#include "db/migrate.hpp"
#include "store/ids.hpp"
#include "store/read.hpp"

namespace {

using tolvik::db::Connection;
namespace fs = std::filesystem;

constexpr const char* kNow = "2026-08-01T09:30";
constexpr int kImages = 200;

void must(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error(what);
}

fs::path driver_program() {
  return fs::canonical("/proc/self/exe").parent_path().parent_path() / "tools" / "tolvik-call";
}

class BenchDir {
 public:
  BenchDir() {
    std::string pattern = (fs::temp_directory_path() / "tolvik-bench-XXXXXX").string();
    must(mkdtemp(pattern.data()) != nullptr, "mkdtemp");
    path_ = pattern;
  }
  ~BenchDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The driver on a data directory, spoken to one line at a time.
class Driver {
 public:
  explicit Driver(const fs::path& data_dir) {
    // Close-on-exec, so no later driver inherits this one's pipe ends: a
    // sibling holding the write end would keep this driver from ever seeing
    // the end of its input. dup2 clears the flag on the child's own 0 and 1.
    int in[2], out[2];
    must(pipe2(in, O_CLOEXEC) == 0 && pipe2(out, O_CLOEXEC) == 0, "pipe");
    pid_ = fork();
    must(pid_ >= 0, "fork");
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[1]);
      close(out[0]);
      const std::string program = driver_program().string();
      const std::string dir = data_dir.string();
      execl(program.c_str(), program.c_str(), "--data-dir", dir.c_str(), nullptr);
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    to_ = in[1];
    from_ = out[0];
    must(read_line().starts_with("[tolvik] db at "), "the driver did not start");
  }
  ~Driver() {
    close(to_);
    int status = 0;
    waitpid(pid_, &status, 0);
    close(from_);
  }
  std::string call(const std::string& command, const std::string& args) {
    const std::string line = R"({"window":"main","command":")" + command + R"(","args":)" + args + "}\n";
    for (std::size_t sent = 0; sent < line.size();) {
      const ssize_t n = write(to_, line.data() + sent, line.size() - sent);
      must(n > 0, "write to the driver");
      sent += static_cast<std::size_t>(n);
    }
    std::string answer = read_line();
    must(answer.starts_with(R"({"ok":)"), command + ": " + answer.substr(0, 200));
    return answer;
  }

 private:
  // Only the bytes not yet searched are searched for the line's end.
  std::string read_line() {
    std::size_t searched = 0;
    while (true) {
      if (auto nl = buffer_.find('\n', searched); nl != std::string::npos) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return line;
      }
      searched = buffer_.size();
      const std::size_t old = buffer_.size();
      buffer_.resize(old + (1 << 20));
      const ssize_t n = read(from_, buffer_.data() + old, 1 << 20);
      must(n > 0, "read from the driver");
      buffer_.resize(old + static_cast<std::size_t>(n));
    }
  }
  pid_t pid_ = -1;
  int to_ = -1;
  int from_ = -1;
  std::string buffer_;
};

std::string record_id(int i) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "itm_%032d", i);
  return buf;
}

// `count` to-dos in one project, each with a body of `body_bytes` letters;
// the first `images` of them with a 1600 × 1200 photo.
void seed(const fs::path& data_dir, int count, int images = 0, std::size_t body_bytes = 40) {
  auto conn = tolvik::db::open((data_dir / "tolvik.db").string());
  must(conn.has_value(), "open");
  must(conn->exec("BEGIN").has_value(), "begin");
  must(conn->exec("INSERT INTO project (id, name, status, status_changed_at, ord, created_at, updated_at) "
                  "VALUES ('prj_list', 'List', 'Active', 'T0', 0, 'T0', 'T0')")
           .has_value(),
       "project");
  const std::string body(body_bytes, 'b');
  for (int i = 0; i < count; ++i)
    must(conn->execute("INSERT INTO item (id, project_id, kind, title, body, status, starred, ord, created_at, "
                       "updated_at) VALUES (?1, 'prj_list', 'todo', ?2, ?3, 'open', 0, ?4, 'T0', 'T0')",
                       record_id(i), "Record " + std::to_string(i), body, i)
             .has_value(),
         "item");
  if (images > 0) {
    GdkPixbuf* photo = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 1600, 1200);
    guchar* pixels = gdk_pixbuf_get_pixels(photo);
    const int stride = gdk_pixbuf_get_rowstride(photo);
    for (int y = 0; y < 1200; ++y)
      for (int x = 0; x < 1600; ++x) {
        guchar* p = pixels + y * stride + x * 3;
        p[0] = static_cast<guchar>(x * 7 + y);
        p[1] = static_cast<guchar>(y * 3);
        p[2] = static_cast<guchar>((x ^ y) & 0xFF);
      }
    for (int i = 0; i < images; ++i) {
      const std::string rel = "att_" + std::to_string(i) + "/photo.jpg";
      const fs::path file = tolvik::attachment::stored_file(data_dir, rel);
      fs::create_directories(file.parent_path());
      must(gdk_pixbuf_save(photo, file.c_str(), "jpeg", nullptr, "quality", "85", nullptr), "save photo");
      must(conn->execute("INSERT INTO attachment (id, item_id, name, mime, size, rel_path, added_at) "
                         "VALUES (?1, ?2, 'photo.jpg', 'image/jpeg', ?3, ?4, 'T0')",
                         "att_" + std::to_string(i), record_id(i), static_cast<std::int64_t>(fs::file_size(file)),
                         rel)
               .has_value(),
           "attachment");
    }
    g_object_unref(photo);
  }
  must(conn->exec("COMMIT").has_value(), "commit");
}

// One seeded data directory per shape, kept for the run.
struct Seeded {
  BenchDir dir;
  std::unique_ptr<Driver> driver;
};

Seeded& seeded(const std::string& key, int count, int images = 0, std::size_t body_bytes = 40) {
  static std::map<std::string, std::unique_ptr<Seeded>> all;
  auto& slot = all[key];
  if (!slot) {
    slot = std::make_unique<Seeded>();
    seed(slot->dir.path(), count, images, body_bytes);
    slot->driver = std::make_unique<Driver>(slot->dir.path());
  }
  return *slot;
}

void BM_ListAllItems_Store(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  auto& s = seeded("list" + std::to_string(count), count);
  auto conn = tolvik::db::open((s.dir.path() / "tolvik.db").string());
  must(conn.has_value(), "open");
  for (auto _ : state) {
    auto items = tolvik::store::read::all_items(*conn);
    must(items.has_value(), "all_items");
    benchmark::DoNotOptimize(items);
  }
}

void BM_ListAllItems_Driver(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  auto& s = seeded("list" + std::to_string(count), count);
  for (auto _ : state) benchmark::DoNotOptimize(s.driver->call("list_all_items", "{}"));
}

std::size_t images_answer_bytes = 0;

void BM_ListAllItems_Images_Driver(benchmark::State& state) {
  auto& s = seeded("images", kImages, kImages);
  images_answer_bytes = s.driver->call("list_all_items", "{}").size();  // the first call builds the previews
  for (auto _ : state) benchmark::DoNotOptimize(s.driver->call("list_all_items", "{}"));
  state.counters["answer_bytes"] = static_cast<double>(images_answer_bytes);
}

// The same records without photos, their bodies grown so that the answer
// has the byte size of the one with previews.
void BM_ListAllItems_SameBytes_Driver(benchmark::State& state) {
  if (images_answer_bytes == 0) {
    state.SkipWithError("run after BM_ListAllItems_Images_Driver");
    return;
  }
  Seeded probe;
  seed(probe.dir.path(), kImages, 0, 40);
  std::size_t bare_bytes = Driver(probe.dir.path()).call("list_all_items", "{}").size();
  const std::size_t grow = (images_answer_bytes - bare_bytes) / kImages;
  auto& s = seeded("same-bytes", kImages, 0, 40 + grow);
  std::size_t bytes = 0;
  for (auto _ : state) bytes = s.driver->call("list_all_items", "{}").size();
  state.counters["answer_bytes"] = static_cast<double>(bytes);
}

void BM_CreateItem_Driver(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  auto& s = seeded("create" + std::to_string(count), count);
  int n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(s.driver->call(
        "create_item", R"({"item":{"projectId":"prj_list","kind":"todo","title":"New )" + std::to_string(n++) +
                           R"("},"now":")" + kNow + R"("})"));
  }
}

// The same row and history row in one transaction through the C API, on a
// file opened and migrated the same way (WAL, foreign keys, busy timeout).
void BM_CreateItem_Bare(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  BenchDir dir;
  seed(dir.path(), count);
  auto conn = tolvik::db::open((dir.path() / "tolvik.db").string());
  must(conn.has_value(), "open");
  sqlite3* db = conn->raw();
  auto prepare = [&](const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    must(sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) == SQLITE_OK, sql);
    return stmt;
  };
  sqlite3_stmt* insert = prepare(
      "INSERT INTO item (id, project_id, kind, title, body, status, starred, ord, created_at, updated_at) "
      "VALUES (?1, 'prj_list', 'todo', ?2, '', 'open', 0, ?3, ?4, ?4)");
  sqlite3_stmt* history = prepare(
      "INSERT INTO change (id, target_kind, target_id, at, field, from_value, to_value) "
      "VALUES (?1, 'item', ?2, ?3, 'created', NULL, ?4)");
  auto text = [](sqlite3_stmt* stmt, int index, const std::string& value) {
    sqlite3_bind_text(stmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  };
  auto step = [&](sqlite3_stmt* stmt) {
    must(sqlite3_step(stmt) == SQLITE_DONE, sqlite3_errmsg(db));
    sqlite3_reset(stmt);
  };
  int n = 0;
  for (auto _ : state) {
    const std::string id = tolvik::store::ids::make(tolvik::store::ids::kItem);
    const std::string title = "New " + std::to_string(n);
    must(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK, "begin");
    text(insert, 1, id);
    text(insert, 2, title);
    sqlite3_bind_int64(insert, 3, count + n++);
    text(insert, 4, kNow);
    step(insert);
    text(history, 1, tolvik::store::ids::make(tolvik::store::ids::kChange));
    text(history, 2, id);
    text(history, 3, kNow);
    text(history, 4, title);
    step(history);
    must(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK, "commit");
  }
  sqlite3_finalize(insert);
  sqlite3_finalize(history);
}

BENCHMARK(BM_ListAllItems_Store)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ListAllItems_Driver)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ListAllItems_Images_Driver)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ListAllItems_SameBytes_Driver)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CreateItem_Driver)->Arg(100)->Arg(10'000)->Iterations(2'000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_CreateItem_Bare)->Arg(100)->Arg(10'000)->Iterations(2'000)->Unit(benchmark::kMicrosecond)->UseRealTime();

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      // "BM_X/10000/iterations:2000/real_time" stands as "BM_X/10000".
      std::string name = run.benchmark_name();
      for (const char* part : {"/iterations:", "/real_time"}) name = name.substr(0, name.find(part));
      times_[name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    ratio("list_all_items driver/store at 10,000", "BM_ListAllItems_Driver/10000", "BM_ListAllItems_Store/10000",
          2.0);
    ratio("list_all_items driver 10,000/1,000", "BM_ListAllItems_Driver/10000", "BM_ListAllItems_Driver/1000", 11.0);
    ratio("list_all_items driver 100,000/10,000", "BM_ListAllItems_Driver/100000", "BM_ListAllItems_Driver/10000",
          11.0);
    ratio("list_all_items with 200 photos/same bytes without", "BM_ListAllItems_Images_Driver",
          "BM_ListAllItems_SameBytes_Driver", 1.5);
    ratio("create_item driver/bare at 10,000", "BM_CreateItem_Driver/10000", "BM_CreateItem_Bare/10000", 1.5);
    ratio("create_item driver at 10,000/at 100", "BM_CreateItem_Driver/10000", "BM_CreateItem_Driver/100", 1.1);
  }

 private:
  void ratio(const char* what, const std::string& a, const std::string& b, double target) {
    if (times_[a] > 0 && times_[b] > 0)
      std::printf("ratio %s = %.2f (target <= %.2f)\n", what, times_[a] / times_[b], target);
  }
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
