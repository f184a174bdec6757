// The lock a clipboard grab holds from writing its marker to restoring the
// person's text. It is only ever tried, never waited for, and once a holder
// has left by an exception every later try fails.
#pragma once

#include <optional>

#include "shared/poison_mutex.hpp"

namespace tolvik::platform::selection {

class GrabLock {
 public:
  struct Nothing {};
  using Held = shared::PoisonMutex<Nothing>::Guard;

  // Nothing when another grab holds the lock or it is poisoned.
  std::optional<Held> try_take() {
    auto held = mutex_.try_lock();
    if (held && held->poisoned()) return std::nullopt;
    return held;
  }
  bool poisoned() const { return mutex_.poisoned(); }

 private:
  shared::PoisonMutex<Nothing> mutex_;
};

}  // namespace tolvik::platform::selection
