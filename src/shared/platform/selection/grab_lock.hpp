// The lock a clipboard grab holds from writing its marker to restoring the
// person's text. It is only ever tried, never waited for, and once a holder
// has left by an exception every later try fails.
#pragma once

#include <atomic>
#include <exception>
#include <mutex>
#include <optional>
#include <utility>

namespace tolvik::shared::platform::selection {

class GrabLock {
 public:
  class Held {
   public:
    Held(Held&& other) noexcept
        : owner_(std::exchange(other.owner_, nullptr)), exceptions_(other.exceptions_) {}
    Held(const Held&) = delete;
    ~Held() {
      if (!owner_) return;
      if (std::uncaught_exceptions() > exceptions_) owner_->poisoned_.store(true);
      owner_->mutex_.unlock();
    }

   private:
    friend class GrabLock;
    explicit Held(GrabLock& owner) : owner_(&owner), exceptions_(std::uncaught_exceptions()) {}
    GrabLock* owner_;
    int exceptions_;
  };

  // None when another grab holds the lock or it is poisoned.
  std::optional<Held> try_take() {
    if (!mutex_.try_lock()) return std::nullopt;
    if (poisoned_.load()) {
      mutex_.unlock();
      return std::nullopt;
    }
    return Held(*this);
  }
  bool poisoned() const { return poisoned_.load(); }

 private:
  std::mutex mutex_;
  std::atomic<bool> poisoned_{false};
};

}  // namespace tolvik::shared::platform::selection
