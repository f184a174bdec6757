// When this program itself posts keys (the copy of a clipboard grab), the
// keyboard watcher sees them come back from the synthetic device. The poster
// marks a short window around its keys, so that only synthetic keys inside
// it are taken for our own, not those of other programs.
#pragma once

#include <atomic>
#include <chrono>

namespace tolvik::platform::hotkey {

class SynthesisedWindow {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kSpan{250};

  // Our keys are posted from now on.
  void mark(Clock::time_point now) { until_.store((now + kSpan).time_since_epoch().count()); }
  bool covers(Clock::time_point now) const { return now.time_since_epoch().count() <= until_.load(); }

 private:
  std::atomic<Clock::rep> until_{Clock::time_point::min().time_since_epoch().count()};
};

// The one the application's key synthesiser and keyboard watcher share.
SynthesisedWindow& own_keys();

}  // namespace tolvik::platform::hotkey
