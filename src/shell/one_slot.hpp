// A channel that carries at most one answer from one thread to another.
// The sending half closes the channel when it is destroyed, so a waiter
// learns that no answer will come instead of waiting forever.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace tolvik::shell {

namespace detail {

template <class T>
struct Slot {
  std::mutex mutex;
  std::condition_variable changed;
  std::optional<T> value;
  bool closed = false;
};

}  // namespace detail

template <class T>
class SlotSender {
 public:
  explicit SlotSender(std::shared_ptr<detail::Slot<T>> slot) : slot_(std::move(slot)) {}
  SlotSender(SlotSender&&) noexcept = default;
  SlotSender& operator=(SlotSender&& other) noexcept {
    if (this != &other) {
      close();
      slot_ = std::move(other.slot_);
    }
    return *this;
  }
  SlotSender(const SlotSender&) = delete;
  SlotSender& operator=(const SlotSender&) = delete;
  ~SlotSender() { close(); }

  // Puts the answer in and closes the sending side; a second send is ignored.
  void send(T value) {
    if (!slot_) return;
    {
      std::lock_guard lock(slot_->mutex);
      if (!slot_->value) slot_->value.emplace(std::move(value));
      slot_->closed = true;
    }
    slot_->changed.notify_all();
    slot_.reset();
  }

 private:
  void close() {
    if (!slot_) return;
    {
      std::lock_guard lock(slot_->mutex);
      slot_->closed = true;
    }
    slot_->changed.notify_all();
    slot_.reset();
  }

  std::shared_ptr<detail::Slot<T>> slot_;
};

template <class T>
class SlotReceiver {
 public:
  explicit SlotReceiver(std::shared_ptr<detail::Slot<T>> slot) : slot_(std::move(slot)) {}

  // Blocks until the answer arrives or the sender is gone without one.
  std::optional<T> receive() {
    std::unique_lock lock(slot_->mutex);
    slot_->changed.wait(lock, [&] { return slot_->value.has_value() || slot_->closed; });
    return std::exchange(slot_->value, std::nullopt);
  }

 private:
  std::shared_ptr<detail::Slot<T>> slot_;
};

template <class T>
std::pair<SlotSender<T>, SlotReceiver<T>> make_one_slot() {
  auto slot = std::make_shared<detail::Slot<T>>();
  return {SlotSender<T>(slot), SlotReceiver<T>(slot)};
}

}  // namespace tolvik::shell
