/*
 * Pure arithmetic for where the panel goes and how big its content may be. Work areas are in
 * physical pixels, and logical sizes are multiplied by the area's scale.
 */
#include "platform/capture_panel/placement.hpp"

#include <algorithm>
#include <cmath>

namespace tolvik::platform::capture_panel {

PixelPoint round_point(double x, double y) {
  // std::lround rounds halves away from zero.
  return {std::lround(x), std::lround(y)};
}

PixelPoint bottom_centre(const Area& area, double w, double h) {
  const double x = area.x + (area.width - w) * 0.5;
  // For a 1440 × 900 area at scale 1 and a 640 × 128 panel: x = 400 and y = max(900 − 128 − 36, 0)
  // = 736.
  const double y = std::max(area.y + area.height - h - 0.04 * area.height, area.y);
  return round_point(x, y);
}

bool moved_by_person(PixelPoint last_placed, Point current) {
  // A drift of exactly 2 pixels still counts as the program's own place.
  return std::abs(current.x - static_cast<double>(last_placed.x)) > 2 ||
         std::abs(current.y - static_cast<double>(last_placed.y)) > 2;
}

PixelSize clamp_logical_size(const Area& area, double width, double height) {
  // Limits work in logical pixels. A 2880 × 1800 area at scale 2 gives hmax 630 and wmax 1296, so
  // width 0 becomes 640 and height 1000 becomes 630.
  const double hmax = std::max(area.height / area.scale * 0.7, 128.0);
  const double wmax = std::max(area.width / area.scale * 0.9, 96.0);
  // std::clamp needs lo <= hi; both maxima are at least the minima.
  const double h = height <= 0 ? 128.0 : std::clamp(height, 40.0, hmax);
  const double w = width <= 0 ? std::min(wmax, 640.0) : std::clamp(width, 96.0, wmax);
  return {w, h};
}

PixelPoint resized_position(const Area& area, Point position, PixelSize outer, PixelSize logical) {
  const double s = area.scale;
  const double cx = position.x + outer.width / 2;
  const double bottom = position.y + outer.height;
  // min keeps the right edge inside, then max keeps the left edge inside, so a panel wider than
  // the area sits at its left edge. For position (400, 736), outer 640 × 128 and new 800 × 200 at
  // scale 1 on 1440 × 900, this gives x = 320 and y = 664.
  const double x = std::max(area.x, std::min(cx - s * logical.width / 2, area.x + area.width - s * logical.width));
  const double y = std::max(area.y, std::min(bottom - s * logical.height, area.y + area.height - s * logical.height));
  return round_point(x, y);
}

}  // namespace tolvik::platform::capture_panel
