// Calls through the command driver (tools/tolvik-call, one request line and
// one answer line over pipes) beside what they are measured against, in one
// run:
//   - `list_all_items` over 1,000, 10,000 and 100,000 records, beside the
//     store read alone on the same file (target: at most 2× at 10,000, and
//     at most ×11 for each tenfold, as the store read grows);
//   - `list_all_items` of 20 and of 200 records with a photo each, called
//     again, beside an answer of the same byte size without images (target:
//     at most 1.0× at 200);
//   - `create_item` into a list of 100 and of 10,000 records, beside the bare
//     SQLite transaction (the same INSERT and history row, the same pragmas)
//     (target: at most 1.3× at both lengths), each on its own, and the two
//     in turn call by call, whose ratio of medians is the one to go by.
// The ratios are printed after the run; the program ends with status 1 when
// a case failed.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "attachment/paths.hpp"
#include "failure_aware_reporter.hpp"
#include "db/migrate.hpp"
#include "store/ids.hpp"
#include "store/read.hpp"

namespace {

using tolvik::db::Connection;
namespace fs = std::filesystem;

constexpr const char* kNow = "2026-08-01T09:30";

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
  // The answer line, which lasts until the next call.
  std::string_view call(const std::string& command, const std::string& args) {
    const std::string line = R"({"window":"main","command":")" + command + R"(","args":)" + args + "}\n";
    for (std::size_t sent = 0; sent < line.size();) {
      const ssize_t n = write(to_, line.data() + sent, line.size() - sent);
      must(n > 0, "write to the driver");
      sent += static_cast<std::size_t>(n);
    }
    std::string_view answer = read_line();
    must(answer.starts_with(R"({"ok":)"), command + ": " + std::string(answer.substr(0, 200)));
    return answer;
  }

 private:
  // Reads straight into one buffer kept from call to call, so that a long
  // answer costs its bytes' reading here and no copy, nor fresh memory on
  // every call; only the bytes not yet searched are searched for the end.
  std::string_view read_line() {
    // What came after the line handed out last goes to the front.
    std::memmove(buffer_.data(), buffer_.data() + handed_out_, filled_ - handed_out_);
    filled_ -= handed_out_;
    handed_out_ = 0;
    std::size_t searched = 0;
    while (true) {
      const std::string_view filled(buffer_.data(), filled_);
      if (auto nl = filled.find('\n', searched); nl != std::string_view::npos) {
        handed_out_ = nl + 1;
        return filled.substr(0, nl);
      }
      searched = filled_;
      if (buffer_.size() - filled_ < kRead) buffer_.resize(std::max(2 * buffer_.size(), filled_ + kRead));
      const ssize_t n = read(from_, buffer_.data() + filled_, buffer_.size() - filled_);
      must(n > 0, "read from the driver");
      filled_ += static_cast<std::size_t>(n);
    }
  }
  static constexpr std::size_t kRead = std::size_t{1} << 16;
  pid_t pid_ = -1;
  int to_ = -1;
  int from_ = -1;
  std::string buffer_;        // bytes [0, filled_) came from the driver
  std::size_t filled_ = 0;
  std::size_t handed_out_ = 0;  // the line last handed out, with its end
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
  // Once before the timing, as the driver's own case does: the largest size
  // is timed in one call, which should not be the one that reads the file first.
  must(tolvik::store::read::all_items(*conn).has_value(), "all_items");
  for (auto _ : state) {
    auto items = tolvik::store::read::all_items(*conn);
    must(items.has_value(), "all_items");
    benchmark::DoNotOptimize(items);
  }
}

void BM_ListAllItems_Driver(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  auto& s = seeded("list" + std::to_string(count), count);
  // Once before the timing: the first call reads the file into the system's
  // cache and grows the buffer the answers are read into.
  s.driver->call("list_all_items", "{}");
  for (auto _ : state) benchmark::DoNotOptimize(s.driver->call("list_all_items", "{}"));
}

// The answer's size with that many photos, by their number.
std::map<int, std::size_t> images_answer_bytes;

void BM_ListAllItems_Images_Driver(benchmark::State& state) {
  const int images = static_cast<int>(state.range(0));
  auto& s = seeded("images" + std::to_string(images), images, images);
  // The first call builds the previews.
  const std::size_t bytes = s.driver->call("list_all_items", "{}").size();
  images_answer_bytes[images] = bytes;
  for (auto _ : state) benchmark::DoNotOptimize(s.driver->call("list_all_items", "{}"));
  state.counters["answer_bytes"] = static_cast<double>(bytes);
}

// The same records without photos, their bodies grown so that the answer
// has the byte size of the one with previews.
void BM_ListAllItems_SameBytes_Driver(benchmark::State& state) {
  const int images = static_cast<int>(state.range(0));
  if (!images_answer_bytes.contains(images)) {
    state.SkipWithError("run after BM_ListAllItems_Images_Driver of the same size");
    return;
  }
  Seeded probe;
  seed(probe.dir.path(), images, 0, 40);
  std::size_t bare_bytes = Driver(probe.dir.path()).call("list_all_items", "{}").size();
  const std::size_t grow = (images_answer_bytes[images] - bare_bytes) / images;
  auto& s = seeded("same-bytes" + std::to_string(images), images, 0, 40 + grow);
  std::size_t bytes = 0;
  for (auto _ : state) bytes = s.driver->call("list_all_items", "{}").size();
  state.counters["answer_bytes"] = static_cast<double>(bytes);
}

std::string create_args(int n);

void BM_CreateItem_Driver(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  auto& s = seeded("create" + std::to_string(count), count);
  int n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(s.driver->call("create_item", create_args(n++)));
  }
}

// The same row and history row in one transaction through the C API, on a
// file opened and migrated the same way (WAL, foreign keys, busy timeout).
class BareCreate {
 public:
  explicit BareCreate(int count) : count_(count) {
    seed(dir_.path(), count);
    auto conn = tolvik::db::open((dir_.path() / "tolvik.db").string());
    must(conn.has_value(), "open");
    conn_ = std::move(*conn);
    db_ = conn_.raw();
    insert_ = prepare(
        "INSERT INTO item (id, project_id, kind, title, body, status, starred, ord, created_at, updated_at) "
        "VALUES (?1, 'prj_list', 'todo', ?2, '', 'open', 0, ?3, ?4, ?4)");
    history_ = prepare(
        "INSERT INTO change (id, target_kind, target_id, at, field, from_value, to_value) "
        "VALUES (?1, 'item', ?2, ?3, 'created', NULL, ?4)");
  }
  ~BareCreate() {
    sqlite3_finalize(insert_);
    sqlite3_finalize(history_);
  }
  void create() {
    const std::string id = tolvik::store::ids::make(tolvik::store::ids::kItem);
    const std::string title = "New " + std::to_string(n_);
    must(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK, "begin");
    text(insert_, 1, id);
    text(insert_, 2, title);
    sqlite3_bind_int64(insert_, 3, count_ + n_++);
    text(insert_, 4, kNow);
    step(insert_);
    text(history_, 1, tolvik::store::ids::make(tolvik::store::ids::kChange));
    text(history_, 2, id);
    text(history_, 3, kNow);
    text(history_, 4, title);
    step(history_);
    must(sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK, "commit");
  }

 private:
  sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    must(sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) == SQLITE_OK, sql);
    return stmt;
  }
  static void text(sqlite3_stmt* stmt, int index, const std::string& value) {
    sqlite3_bind_text(stmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  }
  void step(sqlite3_stmt* stmt) {
    must(sqlite3_step(stmt) == SQLITE_DONE, sqlite3_errmsg(db_));
    sqlite3_reset(stmt);
  }
  BenchDir dir_;
  Connection conn_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* history_ = nullptr;
  int count_;
  int n_ = 0;
};

void BM_CreateItem_Bare(benchmark::State& state) {
  BareCreate bare(static_cast<int>(state.range(0)));
  for (auto _ : state) bare.create();
}

std::string create_args(int n) {
  return R"({"item":{"projectId":"prj_list","kind":"todo","title":"New )" + std::to_string(n) + R"("},"now":")" +
         kNow + R"("})";
}

// Both roads in turn, call by call, each on its own file of the same size,
// the one that goes first taking turns: a write's time is mostly the disk's
// flush, which drifts with what else the machine writes, and runs minutes
// apart compare that drift rather than the roads. The counters give each
// road's median and their ratio.
void BM_CreateItem_Paired(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  auto& s = seeded("paired" + std::to_string(count), count);
  BareCreate bare(count);
  std::vector<double> driver_us, bare_us;
  int n = 0;
  using Clock = std::chrono::steady_clock;
  const auto micros = [](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); };
  for (auto _ : state) {
    const bool driver_first = n % 2 == 0;
    for (int turn = 0; turn < 2; ++turn) {
      const auto start = Clock::now();
      if ((turn == 0) == driver_first) {
        benchmark::DoNotOptimize(s.driver->call("create_item", create_args(n)));
        driver_us.push_back(micros(Clock::now() - start));
      } else {
        bare.create();
        bare_us.push_back(micros(Clock::now() - start));
      }
    }
    ++n;
  }
  const auto median = [](std::vector<double>& v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  const double driver = median(driver_us), bare_median = median(bare_us);
  state.counters["driver_us"] = driver;
  state.counters["bare_us"] = bare_median;
  state.counters["ratio"] = driver / bare_median;
}

BENCHMARK(BM_ListAllItems_Store)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ListAllItems_Driver)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ListAllItems_Images_Driver)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ListAllItems_SameBytes_Driver)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CreateItem_Driver)->Arg(100)->Arg(10'000)->Iterations(2'000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_CreateItem_Bare)->Arg(100)->Arg(10'000)->Iterations(2'000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_CreateItem_Paired)->Arg(100)->Arg(10'000)->Iterations(2'000)->Unit(benchmark::kMicrosecond)->UseRealTime();

class RatioReporter : public bench::FailureAwareReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      // "BM_X/10000/iterations:2000/real_time" stands as "BM_X/10000".
      std::string name = run.benchmark_name();
      for (const char* part : {"/iterations:", "/real_time"}) name = name.substr(0, name.find(part));
      times_[name] = run.GetAdjustedRealTime();
      if (auto paired = run.counters.find("ratio"); paired != run.counters.end()) paired_[name] = paired->second;
    }
    FailureAwareReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    ratio("list_all_items driver/store at 10,000", "BM_ListAllItems_Driver/10000", "BM_ListAllItems_Store/10000",
          2.0);
    ratio("list_all_items driver 10,000/1,000", "BM_ListAllItems_Driver/10000", "BM_ListAllItems_Driver/1000", 11.0);
    ratio("list_all_items store 10,000/1,000", "BM_ListAllItems_Store/10000", "BM_ListAllItems_Store/1000", 11.0);
    ratio("list_all_items driver 100,000/10,000", "BM_ListAllItems_Driver/100000", "BM_ListAllItems_Driver/10000",
          11.0);
    ratio("list_all_items store 100,000/10,000", "BM_ListAllItems_Store/100000", "BM_ListAllItems_Store/10000", 11.0);
    ratio("list_all_items with 20 photos/same bytes without", "BM_ListAllItems_Images_Driver/20",
          "BM_ListAllItems_SameBytes_Driver/20", 1.0);
    ratio("list_all_items with 200 photos/same bytes without", "BM_ListAllItems_Images_Driver/200",
          "BM_ListAllItems_SameBytes_Driver/200", 1.0);
    ratio("create_item driver/bare at 100, run after each other", "BM_CreateItem_Driver/100",
          "BM_CreateItem_Bare/100", 1.3);
    ratio("create_item driver/bare at 10,000, run after each other", "BM_CreateItem_Driver/10000",
          "BM_CreateItem_Bare/10000", 1.3);
    paired("create_item driver/bare at 100, in turn (medians)", "BM_CreateItem_Paired/100", 1.3);
    paired("create_item driver/bare at 10,000, in turn (medians)", "BM_CreateItem_Paired/10000", 1.3);
    ratio("create_item driver at 10,000/at 100", "BM_CreateItem_Driver/10000", "BM_CreateItem_Driver/100", 1.1);
  }

 private:
  void ratio(const char* what, const std::string& a, const std::string& b, double target) {
    if (times_[a] > 0 && times_[b] > 0)
      std::printf("ratio %s = %.2f (target <= %.2f)\n", what, times_[a] / times_[b], target);
  }
  void paired(const char* what, const std::string& name, double target) {
    if (auto found = paired_.find(name); found != paired_.end())
      std::printf("ratio %s = %.2f (target <= %.2f)\n", what, found->second, target);
  }
  std::map<std::string, double> times_;
  std::map<std::string, double> paired_;  // the ratio a paired case measured itself
};

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter.failed() ? 1 : 0;
}
