// Reading the selection once, when a gesture brings the panel up or the page
// asks: straight from the application, and when that gives nothing, by a
// synthesised copy through the clipboard, which is saved first and put back
// afterwards.
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "shared/error/app_error.hpp"
#include "platform/selection/emitted.hpp"
#include "platform/selection/grab_lock.hpp"
#include "platform/selection/sources.hpp"

namespace tolvik::platform::selection {

inline constexpr std::string_view kMarkerPrefix = "__tolvik_selection_";
inline constexpr std::chrono::milliseconds kCopyWait{300};
inline constexpr std::chrono::milliseconds kCopyPollStep{12};

// "__tolvik_selection_<pid>_<nanoseconds since the epoch>__".
std::string make_marker(Pid own_pid, std::uint64_t epoch_nanos);
// Any text that begins like a marker, this grab's or another's.
bool is_marker(std::string_view text);
// Nanoseconds since the Unix epoch, 0 when the clock stands before it.
std::uint64_t epoch_nanos_now();

struct GrabDeps {
  SelectionReader& reader;
  Clipboard& clipboard;
  KeySynthesiser& keys;
  GrabLock& running;  // one clipboard grab at a time
  Pid own_pid = 0;
  std::function<std::chrono::steady_clock::time_point()> now;
  std::function<void(std::chrono::milliseconds)> sleep;
  std::function<std::uint64_t()> epoch_nanos = &epoch_nanos_now;
};

// The selected text of that application (or of the one in front), or none.
std::optional<std::string> grab_selected_text(std::optional<Pid> pid, const GrabDeps& deps);

// The grab task: a text found goes to emit_selection.
void run_grab(std::optional<Pid> pid, const GrabDeps& deps, EmittedSelections& emitted,
              model::events::EventSink& events);

// The body of grab_selection: asks the main thread who is in front, starts
// the grab task for it without waiting and answers at once; the text, if
// any, arrives later as an event. Only the hand-over can fail ("internal").
std::expected<void, shared::error::AppError> grab_selection(
    const std::function<std::expected<std::optional<Pid>, std::string>()>& frontmost_on_main,
    const std::function<void(std::optional<Pid>)>& start_grab);

// The lock the application's grabs share.
GrabLock& grab_running();

}  // namespace tolvik::platform::selection
