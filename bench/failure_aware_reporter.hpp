// A console reporter that remembers whether any case reported an error
// (SkipWithError), so that a bench program can end with status 1 and a
// smoke run of it fails rather than prints an error line and passes.
#pragma once

#include <benchmark/benchmark.h>

#include <vector>

namespace bench {

class FailureAwareReporter : public benchmark::ConsoleReporter {
 public:
  using benchmark::ConsoleReporter::ConsoleReporter;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs)
      if (run.error_occurred) failed_ = true;
    ConsoleReporter::ReportRuns(runs);
  }
  bool failed() const { return failed_; }

 private:
  bool failed_ = false;
};

}  // namespace bench
