// Building, showing, hiding and resizing the capture panel. Each runs on the
// main thread, which the commands and gestures reach through the hand-over.
#pragma once

#include <expected>
#include <functional>
#include <string>

#include "platform/capture_panel/last_placed.hpp"
#include "platform/capture_panel/panel.hpp"

namespace tolvik::platform::capture_panel {

struct PanelContext {
  PanelWindow& panel;
  Displays& displays;
  LastPlaced& placed;
};

// Builds the window as a panel (the shell's part, `build`), hides it and
// puts it at the bottom centre of the display under the pointer.
std::expected<void, std::string> init(const PanelContext& ctx,
                                      const std::function<std::expected<void, std::string>()>& build);

// Places the panel unless the person moved it, then shows it and makes it
// key, on behalf of the input event of that time.
std::expected<void, std::string> show(const PanelContext& ctx, EventTime event_time = kNoEventTime);

// Resigns key and orders the panel out when it is shown.
void hide(const PanelContext& ctx);

// Sizes the panel's content to width × height logical pixels (clamped to the
// work area) keeping its bottom centre.
std::expected<void, std::string> resize(const PanelContext& ctx, double width, double height);

// The work area of the display under the pointer, else the primary one, else
// the fallback.
Area cursor_area(const Displays& displays);

// Moves the panel to the bottom centre of the area for a w × h physical size
// and remembers the point.
void place_sized(const PanelContext& ctx, const Area& area, double w, double h);

}  // namespace tolvik::platform::capture_panel
