// The capture panel window and the displays, as the panel operations need
// them. The application's implementation sits on the GTK shell; tests use the
// fakes beside this file. Main thread only.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "platform/capture_panel/geometry.hpp"

namespace tolvik::platform::capture_panel {

inline constexpr const char* kPanelLabel = "capture";

// The window system's time of the input event that asked for the panel; a
// request for the keyboard made on its behalf carries it. kNoEventTime when
// no input event did (a page's command).
using EventTime = std::uint32_t;
inline constexpr EventTime kNoEventTime = 0;

class PanelWindow {
 public:
  virtual ~PanelWindow() = default;

  // Whether the window "capture" exists at all.
  virtual bool exists() const = 0;
  // Whether the panel component holds the panel "capture" (it can be missing
  // when the build failed half way).
  virtual bool registered() const = 0;

  virtual std::optional<Point> outer_position() const = 0;
  virtual std::optional<PixelSize> outer_size() const = 0;
  // Moves the frame's top left there; failures are not reported.
  virtual void move_to(PixelPoint position) = 0;
  // The content size in logical pixels; the error is the shell's text.
  virtual std::expected<void, std::string> set_inner_size(double width, double height) = 0;

  virtual bool is_visible() const = 0;
  // Content first responder, ordered front without activating the
  // application, key window: what the person types next reaches the panel.
  virtual void show_and_make_key(EventTime event_time) = 0;
  // Hands the keyboard back to the window that had it before the panel.
  virtual void resign_key_window() = 0;
  virtual void hide() = 0;
};

class Displays {
 public:
  virtual ~Displays() = default;
  virtual std::optional<Point> pointer_position() const = 0;
  // The work area of the display containing the point; none when none does.
  virtual std::optional<Area> display_containing(Point point) const = 0;
  virtual std::optional<Area> primary_display() const = 0;
  // The work area of the display the panel is on.
  virtual std::optional<Area> display_of_panel() const = 0;
};

}  // namespace tolvik::platform::capture_panel
