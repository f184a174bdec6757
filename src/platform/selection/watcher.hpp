// The selection watcher: while the panel is shown it reads the frontmost
// application's selection every 60 ms and sends a text once two reads in a
// row agree; while the panel is hidden it only checks every 400 ms whether
// it has come up. One poll is one step, so it runs without a clock in tests.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "platform/selection/emitted.hpp"
#include "platform/selection/sources.hpp"

namespace tolvik::platform::selection {

inline constexpr std::chrono::milliseconds kHiddenInterval{400};
inline constexpr std::chrono::milliseconds kShownInterval{60};
inline constexpr std::chrono::milliseconds kProbeTimeout{500};
// While shown, one poll in this many asks the main thread.
inline constexpr int kPollsPerProbe = 8;

// What the main thread said about the panel: visible, and then who is in front.
struct PanelGlance {
  bool visible = false;
  std::optional<Pid> frontmost;  // only asked for when visible
};
struct ProbeTimedOut {};
struct MainThreadGone {};
using Probe = std::variant<PanelGlance, ProbeTimedOut, MainThreadGone>;

struct WatcherDeps {
  // Asks the main thread, waiting at most kProbeTimeout.
  std::function<Probe()> probe;
  SelectionReader& reader;
  PointerButtons& buttons;
  EmittedSelections& emitted;
  model::events::EventSink& events;
  Pid own_pid = 0;
};

class SelectionWatcher {
 public:
  explicit SelectionWatcher(WatcherDeps deps) : deps_(std::move(deps)) {}

  // How long to sleep before the next poll.
  std::chrono::milliseconds interval() const { return shown_ ? kShownInterval : kHiddenInterval; }
  // One poll; false once the main thread is gone and the watcher must end.
  bool poll();

  bool shown() const { return shown_; }
  const std::optional<std::string>& previous_read() const { return previous_; }

 private:
  bool apply(const PanelGlance& glance);
  void read();

  WatcherDeps deps_;
  bool shown_ = false;
  int polls_since_probe_ = kPollsPerProbe;
  std::optional<Pid> frontmost_;
  std::optional<std::string> previous_;
};

// The watcher thread's loop; returns when the main thread is gone.
void run_selection_watcher(SelectionWatcher& watcher, const std::function<void(std::chrono::milliseconds)>& sleep);

// A probe through a poster of closures to the main thread: `post` gives
// false when it refuses (the loop is gone). `look` runs on the main thread.
// An answer that does not come within `timeout`, or a closure dropped unrun,
// is a time-out.
Probe probe_through(const std::function<bool(std::function<void()>)>& post, std::function<PanelGlance()> look,
                    std::chrono::milliseconds timeout = kProbeTimeout);

}  // namespace tolvik::platform::selection
