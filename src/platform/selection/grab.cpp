/*
 * Reads the selection straight from the reader, or else through the clipboard. Under the shared
 * GrabLock it saves the clipboard, writes a unique marker, posts a copy, polls until the text
 * changes and restores the saved text. run_grab passes a found text to emit_selection, and
 * grab_selection asks the main thread for the front application and hands off without waiting.
 */
#include "platform/selection/grab.hpp"

#include "platform/selection/key.hpp"

namespace tolvik::platform::selection {

std::string make_marker(Pid own_pid, std::uint64_t epoch_nanos) {
  return std::string(kMarkerPrefix) + std::to_string(own_pid) + "_" + std::to_string(epoch_nanos) + "__";
}

bool is_marker(std::string_view text) { return text.starts_with(kMarkerPrefix); }

std::uint64_t epoch_nanos_now() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
  return nanos < 0 ? 0 : static_cast<std::uint64_t>(nanos);
}

GrabLock& grab_running() {
  // A function-local static is initialised once, safely across threads, and is shared by every
  // grab.
  static GrabLock lock;
  return lock;
}

namespace {

// Waits for the copy to replace the marker: the new text, or none when the
// clipboard went empty or nothing came within the wait.
std::optional<std::string> wait_for_copy(const GrabDeps& deps, const std::string& marker) {
  const auto start = deps.now();
  // With 300 ms and 12 ms steps this makes about 25 polls. Each poll sleeps first so the copy has
  // time to land, and a clipboard that goes empty ends the wait at once.
  while (deps.now() - start < kCopyWait) {
    deps.sleep(kCopyPollStep);
    auto text = deps.clipboard.text();
    if (!text) return std::nullopt;
    if (*text != marker) return text;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> grab_selected_text(std::optional<Pid> pid, const GrabDeps& deps) {
  if (pid) {
    if (auto text = deps.reader.selected_text(*pid)) return text;
  }
  auto held = deps.running.try_take();
  if (!held) return std::nullopt;  // another grab owns the clipboard now

  // A clipboard that held no text is put back as an empty string.
  const auto saved = deps.clipboard.text();
  const std::string marker = make_marker(deps.own_pid, deps.epoch_nanos());
  deps.clipboard.set_text(marker);
  deps.keys.post_copy(pid);
  auto copied = wait_for_copy(deps, marker);
  deps.clipboard.set_text(saved.value_or(std::string()));
  // The lock is released only after the restore, so a second grab cannot save this grab's marker
  // as the person's text.
  held.reset();

  // A result that is itself a marker, this grab's or another's, or that is only white space counts
  // as nothing.
  if (!copied || is_marker(*copied) || is_blank(*copied)) return std::nullopt;
  return copied;
}

void run_grab(std::optional<Pid> pid, const GrabDeps& deps, EmittedSelections& emitted,
              model::events::EventSink& events) {
  if (auto text = grab_selected_text(pid, deps)) emit_selection(emitted, events, *text);
}

std::expected<void, shared::error::AppError> grab_selection(
    const std::function<std::expected<std::optional<Pid>, std::string>()>& frontmost_on_main,
    const std::function<void(std::optional<Pid>)>& start_grab) {
  auto pid = frontmost_on_main();
  if (!pid) return std::unexpected(shared::error::AppError::internal(std::move(pid.error())));
  start_grab(*pid);
  return {};
}

}  // namespace tolvik::platform::selection
