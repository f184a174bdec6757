// What dispatch adds to a command: decoding the arguments by key and the hop
// to a worker, beside calling the same command function directly and writing
// its JSON (the page needs the JSON either way), in one run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "commands/dispatch.hpp"
#include "commands/records.hpp"
#include "startup/core_start.hpp"
#include "shared/console.hpp"

namespace {

using namespace tolvik;

struct Fixture {
  std::filesystem::path dir;
  std::unique_ptr<startup::CoreState> core;
  commands::Managed managed;
  std::unique_ptr<commands::Dispatcher> dispatcher;
  std::string item_id;

  Fixture() {
    shared::console::set_sink([](int, const std::string&) {});
    char pattern[] = "/tmp/tolvik-bench-XXXXXX";
    dir = mkdtemp(pattern);
    core = std::move(*startup::start_core(db::FixedAppDirs(dir)));
    managed = core->managed();
    dispatcher = std::make_unique<commands::Dispatcher>(managed, 4);
    // A sidebar of 10 folders and 50 projects, and a record with two tags.
    for (int f = 0; f < 10; ++f) {
      auto folder = dispatcher->call("main", "create_folder", {{"name", "f" + std::to_string(f)}, {"now", "2026-12-16T09:00"}});
      for (int p = 0; p < 5; ++p)
        dispatcher->call("main", "create_project",
                         {{"name", "p"}, {"folderId", folder.value()}, {"now", "2026-12-16T09:00"}});
    }
    auto item = dispatcher->call("main", "create_item",
                                 {{"item", {{"kind", "todo"}, {"title", "bench"}, {"body", "some body text"}}},
                                  {"now", "2026-12-16T09:00"}});
    item_id = item.value().get<std::string>();
    auto tag1 = dispatcher->call("main", "create_tag", {{"name", "a"}, {"color", "blue"}, {"now", "2026-12-16T09:00"}});
    auto tag2 = dispatcher->call("main", "create_tag", {{"name", "b"}, {"color", "teal"}, {"now", "2026-12-16T09:00"}});
    dispatcher->call("main", "save_item",
                     {{"id", item_id}, {"saveInput", {{"tagIds", {tag1.value(), tag2.value()}}}}, {"now", "2026-12-16T09:01"}});
  }
  ~Fixture() {
    dispatcher.reset();
    core.reset();
    std::filesystem::remove_all(dir);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// The command's value written as the JSON text an answer carries.
template <class T>
std::string json_of(const T& value) {
  std::string out;
  commands::ResultCodec<T>::append(out, value);
  return out;
}

void BM_GetItemDirect(benchmark::State& state) {
  auto& f = fixture();
  for (auto _ : state) benchmark::DoNotOptimize(json_of(*commands::get_item(f.managed, f.item_id)));
}
void BM_GetItemDispatched(benchmark::State& state) {
  auto& f = fixture();
  for (auto _ : state) benchmark::DoNotOptimize(f.dispatcher->call("main", "get_item", {{"id", f.item_id}}));
}
void BM_ListSidebarDirect(benchmark::State& state) {
  auto& f = fixture();
  for (auto _ : state) benchmark::DoNotOptimize(json_of(*commands::list_sidebar(f.managed)));
}
void BM_ListSidebarDispatched(benchmark::State& state) {
  auto& f = fixture();
  for (auto _ : state) benchmark::DoNotOptimize(f.dispatcher->call("main", "list_sidebar", commands::Json::object()));
}

// Only the answer's JSON, to tell its share of the dispatch cost from the hop.
void BM_ListSidebarEncodeOnly(benchmark::State& state) {
  auto& f = fixture();
  auto sidebar = commands::list_sidebar(f.managed);
  for (auto _ : state) benchmark::DoNotOptimize(json_of(*sidebar));
}

BENCHMARK(BM_GetItemDirect)->UseRealTime();
BENCHMARK(BM_GetItemDispatched)->UseRealTime();
BENCHMARK(BM_ListSidebarDirect)->UseRealTime();
BENCHMARK(BM_ListSidebarDispatched)->UseRealTime();
BENCHMARK(BM_ListSidebarEncodeOnly)->UseRealTime();

// Prints dispatched ÷ direct for each command after the run. Wall time, as
// the dispatched work runs on a worker while the caller waits.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      // With repetitions, the median stands for the benchmark.
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      std::string name = run.benchmark_name();
      times_[name.substr(0, name.find('/'))] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const char* name : {"GetItem", "ListSidebar"}) {
      double direct = times_[std::string("BM_") + name + "Direct"];
      double dispatched = times_[std::string("BM_") + name + "Dispatched"];
      if (direct > 0) std::printf("ratio %s dispatched/direct = %.2f (target <= 1.30)\n", name, dispatched / direct);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
