// The arithmetic of placing and resizing the panel; no window is touched.
#pragma once

#include "platform/capture_panel/geometry.hpp"

namespace tolvik::platform::capture_panel {

// Rounds to the nearest whole pixel, halves away from zero.
PixelPoint round_point(double x, double y);

// Bottom centre of the area for a panel of w × h physical pixels: centred
// horizontally (not clamped), its bottom edge 4 % of the area's height above
// the area's bottom, and never above the area's top.
PixelPoint bottom_centre(const Area& area, double w, double h);

// Whether the panel now at `current` was dragged away from where it was last
// put: more than 2 pixels on either axis.
bool moved_by_person(PixelPoint last_placed, Point current);

// The logical size a requested one becomes on the area: a height of 0 or less
// is 128, else clamped to [40, max(H/s × 0.7, 128)]; a width of 0 or less is
// min(max(W/s × 0.9, 96), 640), else clamped to [96, max(W/s × 0.9, 96)].
PixelSize clamp_logical_size(const Area& area, double width, double height);

// Where a panel at `position` with outer size `outer` goes once its content
// is `logical` big: its horizontal centre and bottom edge stay, and it is
// kept inside the work area.
PixelPoint resized_position(const Area& area, Point position, PixelSize outer, PixelSize logical);

}  // namespace tolvik::platform::capture_panel
