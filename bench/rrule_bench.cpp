// Repeat-rule expansion beside libical's recurrence iterator on the same
// rules, starts and windows (about 1000 appearances each). The run ends with
// each rule's cost ratio, ours over libical's.
#include <benchmark/benchmark.h>
#include <libical/ical.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "failure_aware_reporter.hpp"
#include "logic/rrule.hpp"

namespace {

struct Case {
  const char* label;
  const char* rule;
  const char* anchor;  // our form
  const char* from;
  const char* to;
  const char* dtstart;  // libical's form of the same start
  const char* until;    // libical's form of `to`, end of day
};

// 1000 days, weeks and months from a Monday.
const Case kCases[] = {
    {"DAILY", "FREQ=DAILY", "2026-01-05T09:30", "2026-01-05", "2028-09-30", "20260105T093000", "20280930T235959"},
    {"WEEKLY", "FREQ=WEEKLY;BYDAY=MO", "2026-01-05T09:30", "2026-01-05", "2045-02-27", "20260105T093000",
     "20450227T235959"},
    {"MONTHLY", "FREQ=MONTHLY", "2026-01-05T09:30", "2026-01-05", "2109-04-05", "20260105T093000",
     "21090405T235959"},
};

std::vector<std::string> ours(const Case& c) {
  return tolvik::logic::rrule::expand_rrule(c.rule, c.anchor, c.from, c.to).starts;
}

// Reads the rule, then walks the iterator to the end of the window.
template <class Each>
void libical(const Case& c, Each&& each) {
  const icalrecurrencetype recur = icalrecurrencetype_from_string(c.rule);
  const icaltimetype start = icaltime_from_string(c.dtstart);
  const icaltimetype until = icaltime_from_string(c.until);
  icalrecur_iterator* it = icalrecur_iterator_new(recur, start);
  for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t); t = icalrecur_iterator_next(it)) {
    if (icaltime_compare(t, until) > 0) break;
    each(t);
  }
  icalrecur_iterator_free(it);
}

std::string our_form(const icaltimetype& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
  return text;
}

// Both sides must produce the same appearances, or the figures mean nothing.
void check_same_starts(const Case& c) {
  std::vector<std::string> theirs;
  libical(c, [&](const icaltimetype& t) { theirs.push_back(our_form(t)); });
  const std::vector<std::string> mine = ours(c);
  if (mine != theirs || mine.size() != 1000) {
    std::fprintf(stderr, "%s: %zu starts here, %zu from libical, or they differ\n", c.label, mine.size(),
                 theirs.size());
    std::exit(1);
  }
}

void bench_ours(benchmark::State& state, const Case& c) {
  for (auto _ : state) {
    auto starts = ours(c);
    benchmark::DoNotOptimize(starts);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}

void bench_libical(benchmark::State& state, const Case& c) {
  for (auto _ : state) {
    int n = 0;
    libical(c, [&](const icaltimetype& t) {
      benchmark::DoNotOptimize(t);
      ++n;
    });
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}

// The console report, followed by one ratio line per rule.
class RatioReporter : public bench::FailureAwareReporter {
 public:
  RatioReporter() : FailureAwareReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      times_[run.benchmark_name()] = run.GetAdjustedCPUTime();
    }
    FailureAwareReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    bool all_met = true;
    for (const Case& c : kCases) {
      const auto mine = times_.find(std::string("expand/") + c.label + "/tolvik");
      const auto theirs = times_.find(std::string("expand/") + c.label + "/libical");
      if (mine == times_.end() || theirs == times_.end()) continue;
      const double ratio = mine->second / theirs->second;
      all_met = all_met && ratio <= 0.5;
      std::printf("ratio %-8s tolvik/libical = %.3f (target <= 0.5)%s\n", c.label, ratio,
                  ratio <= 0.5 ? "" : "  MISSED");
    }
    if (!all_met) std::printf("some ratios missed the target\n");
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  for (const Case& c : kCases) {
    check_same_starts(c);
    benchmark::RegisterBenchmark((std::string("expand/") + c.label + "/tolvik").c_str(), bench_ours, c);
    benchmark::RegisterBenchmark((std::string("expand/") + c.label + "/libical").c_str(), bench_libical, c);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter.failed() ? 1 : 0;
}
