/*
 * Drives the panel through PanelWindow and Displays, using the placement arithmetic. Every call
 * that places the panel records the point in LastPlaced. show compares the panel's current
 * position with that point to tell a drag from the program's own move. init remembers the first
 * point once the window is built.
 */
#include "platform/capture_panel/operations.hpp"

#include "platform/capture_panel/placement.hpp"

namespace tolvik::platform::capture_panel {

LastPlaced& last_placed() {
  // Built on first use and shared by every later call.
  static LastPlaced instance;
  return instance;
}

Area cursor_area(const Displays& displays) {
  std::optional<Area> area;
  // The pointer's display comes first, then the primary display, then kFallbackArea, so an area is
  // always returned.
  if (auto pointer = displays.pointer_position()) area = displays.display_containing(*pointer);
  if (!area) area = displays.primary_display();
  return area.value_or(kFallbackArea);
}

void place_sized(const PanelContext& ctx, const Area& area, double w, double h) {
  const PixelPoint point = bottom_centre(area, w, h);
  ctx.panel.move_to(point);
  ctx.placed.set(point);
}

std::expected<void, std::string> init(const PanelContext& ctx,
                                      const std::function<std::expected<void, std::string>()>& build) {
  // The build's error text is kept after a prefix.
  if (auto built = build(); !built) return std::unexpected("could not build the capture panel: " + built.error());
  // The panel is hidden before it is placed, so placing happens out of view.
  ctx.panel.hide();
  if (ctx.panel.exists()) {
    const Area area = cursor_area(ctx.displays);
    // The built logical size is scaled to physical, so at scale 2 the first place uses 1280 × 256.
    place_sized(ctx, area, kBuiltWidth * area.scale, kBuiltHeight * area.scale);
  }
  return {};
}

std::expected<void, std::string> show(const PanelContext& ctx, EventTime event_time) {
  if (ctx.panel.exists()) {
    bool moved = false;
    if (auto last = ctx.placed.get()) {
      // With no remembered point or no readable position, the panel counts as unmoved and is
      // placed again.
      if (auto current = ctx.panel.outer_position()) moved = moved_by_person(*last, *current);
    }
    // A panel the person put somewhere keeps that place.
    if (!moved) {
      const Area area = cursor_area(ctx.displays);
      // The outer size is already physical. When it is unknown, the panel is left where it is.
      if (auto size = ctx.panel.outer_size()) place_sized(ctx, area, size->width, size->height);
    }
  }
  // Placement above can happen even when the panel is not registered. The error comes only
  // afterwards, and nothing is shown.
  if (!ctx.panel.registered()) return std::unexpected(std::string("no capture panel: PanelNotFound"));
  ctx.panel.show_and_make_key(event_time);
  return {};
}

void hide(const PanelContext& ctx) {
  // Nothing happens for a panel that is unregistered or already hidden.
  if (!ctx.panel.registered() || !ctx.panel.is_visible()) return;
  // The keyboard is handed back before the panel is ordered out.
  ctx.panel.resign_key_window();
  ctx.panel.hide();
}

std::expected<void, std::string> resize(const PanelContext& ctx, double width, double height) {
  if (!ctx.panel.exists()) return {};
  auto on_panel = ctx.displays.display_of_panel();
  // The panel's own display wins over the pointer's, so the clamp and placement use the screen the
  // panel is on.
  const Area area = on_panel ? *on_panel : cursor_area(ctx.displays);
  const PixelSize logical = clamp_logical_size(area, width, height);
  // Position and outer size are read before resizing, so the new place keeps the old centre and
  // bottom edge.
  const auto position = ctx.panel.outer_position();
  const auto outer = ctx.panel.outer_size();
  // On a refused resize, nothing is moved or remembered.
  if (auto sized = ctx.panel.set_inner_size(logical.width, logical.height); !sized) {
    return std::unexpected(sized.error());
  }
  if (position && outer) {
    const PixelPoint point = resized_position(area, *position, *outer, logical);
    ctx.panel.move_to(point);
    ctx.placed.set(point);
  } else {
    // Without the old geometry, the panel goes to the bottom centre of the area instead.
    place_sized(ctx, area, area.scale * logical.width, area.scale * logical.height);
  }
  return {};
}

}  // namespace tolvik::platform::capture_panel
