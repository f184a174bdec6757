/*
 * Records panel calls in memory and answers display queries from a plain list of bounds and work
 * areas.
 */
#include "platform/capture_panel/fake.hpp"

namespace tolvik::platform::capture_panel {

void FakePanel::move_to(PixelPoint p) {
  moves.push_back(p);
  // The position is kept as the doubles outer_position reports, so a later show compares against
  // exactly the moved-to point.
  position = Point{static_cast<double>(p.x), static_cast<double>(p.y)};
  calls.push_back("move");
}

std::expected<void, std::string> FakePanel::set_inner_size(double width, double height) {
  // A refusal returns the set text, records no call and leaves the size unchanged.
  if (refuse_resize) return std::unexpected(*refuse_resize);
  // The size is stored in physical pixels, like outer_size: 400 × 100 logical at scale 2 becomes
  // 800 × 200.
  size = PixelSize{width * scale, height * scale};
  calls.push_back("set_inner_size");
  return {};
}

void FakePanel::show_and_make_key(EventTime event_time) {
  visible = true;
  key_times.push_back(event_time);
  calls.push_back("show_and_make_key");
}

void FakePanel::hide() {
  visible = false;
  calls.push_back("hide");
}

std::optional<Area> FakeDisplays::display_containing(Point point) const {
  for (const auto& d : displays) {
    // The test is half-open on the whole bounds, so a point on a right or bottom edge is outside.
    // The answer is the work area.
    if (point.x >= d.bounds.x && point.y >= d.bounds.y && point.x < d.bounds.x + d.bounds.width &&
        point.y < d.bounds.y + d.bounds.height) {
      return d.work;
    }
  }
  return std::nullopt;
}

std::optional<Area> FakeDisplays::primary_display() const {
  if (displays.empty()) return std::nullopt;
  return displays.front().work;
}

std::optional<Area> FakeDisplays::display_of_panel() const {
  // An unset or out-of-range index means the panel's display is unknown.
  if (!panel_on || *panel_on >= displays.size()) return std::nullopt;
  return displays[*panel_on].work;
}

}  // namespace tolvik::platform::capture_panel
