// What the two gestures do once recognised: double-tapping Control shows or
// hides the panel; Command+2 toggles dictation and then brings the panel up
// when it was hidden. Each runs as a task of its own and reports failures
// only as console lines.
#pragma once

#include <chrono>
#include <expected>
#include <optional>
#include <string>

#include "model/events.hpp"
#include "platform/capture_panel/window_commands.hpp"
#include "platform/selection/emitted.hpp"
#include "platform/selection/sources.hpp"

namespace tolvik::platform::hotkey {

using selection::Pid;

// Between starting the grab and showing the panel for the voice gesture.
inline constexpr std::chrono::milliseconds kVoiceShowDelay{80};

struct PanelState {
  bool visible = false;
  std::optional<Pid> frontmost;  // only asked for when hidden
  bool operator==(const PanelState&) const = default;
};

// Panel work handed to the main thread and awaited; errors are the texts of
// the panel operations or of the hand-over.
class GesturePanel {
 public:
  virtual ~GesturePanel() = default;
  virtual std::expected<bool, std::string> is_visible() = 0;
  virtual std::expected<void, std::string> hide() = 0;
  // Notes the frontmost application, then shows the panel, in one step.
  virtual std::expected<std::optional<Pid>, std::string> note_frontmost_and_show() = 0;
  // Whether the panel is visible and, when it is not, who is in front.
  virtual std::expected<PanelState, std::string> state() = 0;
  virtual std::expected<void, std::string> show() = 0;
};

// Work for the blocking pool, so that no runtime worker waits.
class Background {
 public:
  virtual ~Background() = default;
  // Starts the selection grab for that application without waiting for it.
  virtual void start_grab(std::optional<Pid> pid) = 0;
  // Waits there; a failure of the wait is ignored.
  virtual void wait(std::chrono::milliseconds duration) = 0;
};

struct GestureContext {
  GesturePanel& panel;
  Background& background;
  selection::EmittedSelections& emitted;
  model::events::EventSink& events;
};

void on_capture_gesture(const GestureContext& ctx);
void on_voice_gesture(const GestureContext& ctx);

}  // namespace tolvik::platform::hotkey
