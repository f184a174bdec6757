#include "platform/selection/watcher.hpp"

#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/selection/key.hpp"

namespace tolvik::platform::selection {

bool SelectionWatcher::poll() {
  if (shown_ && polls_since_probe_ < kPollsPerProbe - 1) {
    ++polls_since_probe_;
  } else {
    const Probe probe = deps_.probe();
    if (std::holds_alternative<MainThreadGone>(probe)) return false;
    if (std::holds_alternative<ProbeTimedOut>(probe)) {
      polls_since_probe_ = 0;
      return true;
    }
    if (!apply(std::get<PanelGlance>(probe))) return true;
  }
  read();
  return true;
}

// Takes in what the main thread answered; false when the panel is hidden.
bool SelectionWatcher::apply(const PanelGlance& glance) {
  if (glance.visible && glance.frontmost) {
    const Pid pid = *glance.frontmost;
    // Once per application coming to the front, and once per showing.
    const bool same_as_before = shown_ && frontmost_ && *frontmost_ == pid;
    if (pid != deps_.own_pid && !same_as_before) deps_.reader.enable_web_accessibility(pid);
  }
  polls_since_probe_ = 0;
  frontmost_ = glance.frontmost;
  if (!glance.visible) {
    shown_ = false;
    frontmost_.reset();
    previous_.reset();
    return false;
  }
  shown_ = true;
  return true;
}

void SelectionWatcher::read() {
  if (!shown_ || !frontmost_ || *frontmost_ == deps_.own_pid) return;
  // A selection still being dragged out is not read.
  if (deps_.buttons.left_button_down()) {
    previous_.reset();
    return;
  }
  auto text = deps_.reader.selected_text(*frontmost_);
  if (!text || is_blank(*text) || was_sent(deps_.emitted, selection_key(*text))) {
    previous_.reset();
    return;
  }
  if (previous_ == text) {
    emit_selection(deps_.emitted, deps_.events, *text);
    previous_.reset();
  } else {
    previous_ = std::move(text);
  }
}

void run_selection_watcher(SelectionWatcher& watcher, const std::function<void(std::chrono::milliseconds)>& sleep) {
  do {
    sleep(watcher.interval());
  } while (watcher.poll());
}

namespace {
struct ProbeSlot {
  std::mutex mutex;
  std::condition_variable changed;
  std::optional<PanelGlance> answer;
  bool dropped = false;
};

// Marks the slot dropped when the closure goes without having answered.
struct Answerer {
  std::shared_ptr<ProbeSlot> slot;
  ~Answerer() {
    if (!slot) return;
    {
      std::lock_guard lock(slot->mutex);
      slot->dropped = true;
    }
    slot->changed.notify_all();
  }
};
}  // namespace

Probe probe_through(const std::function<bool(std::function<void()>)>& post, std::function<PanelGlance()> look,
                    std::chrono::milliseconds timeout) {
  auto slot = std::make_shared<ProbeSlot>();
  auto answerer = std::make_shared<Answerer>();
  answerer->slot = slot;
  const bool posted = post([answerer, look = std::move(look)] {
    PanelGlance glance = look();
    {
      std::lock_guard lock(answerer->slot->mutex);
      answerer->slot->answer = glance;
    }
    answerer->slot->changed.notify_all();
  });
  answerer.reset();
  if (!posted) return MainThreadGone{};
  std::unique_lock lock(slot->mutex);
  slot->changed.wait_for(lock, timeout, [&] { return slot->answer.has_value() || slot->dropped; });
  if (slot->answer) return *slot->answer;
  return ProbeTimedOut{};
}

}  // namespace tolvik::platform::selection
