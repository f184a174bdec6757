// Where the panel goes, in physical pixels of the desktop (origin top left,
// y growing downward); logical lengths are physical divided by the scale.
#pragma once

namespace tolvik::platform::capture_panel {

struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
};

// A whole-pixel position, as the panel is moved to and remembered.
struct PixelPoint {
  long x = 0;
  long y = 0;
  bool operator==(const PixelPoint&) const = default;
};

struct PixelSize {
  double width = 0;
  double height = 0;
  bool operator==(const PixelSize&) const = default;
};

// A display's work area (without panels and docks) and its scale factor.
struct Area {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  double scale = 1;
  bool operator==(const Area&) const = default;
};

// Used when no display can be found at all.
inline constexpr Area kFallbackArea{0, 0, 1440, 900, 1};

// The panel's size when built, in logical pixels.
inline constexpr double kBuiltWidth = 640;
inline constexpr double kBuiltHeight = 128;

}  // namespace tolvik::platform::capture_panel
