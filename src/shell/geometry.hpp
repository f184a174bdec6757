// Positions and sizes in physical pixels (logical pixels × scale factor),
// the unit the shell reports and takes.
#pragma once

namespace tolvik::shell {

struct PhysicalPosition {
  double x = 0;
  double y = 0;
  friend bool operator==(const PhysicalPosition&, const PhysicalPosition&) = default;
};

struct PhysicalSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const PhysicalSize&, const PhysicalSize&) = default;
};

struct PhysicalRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool contains(PhysicalPosition p) const {
    return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
  }
  friend bool operator==(const PhysicalRect&, const PhysicalRect&) = default;
};

}  // namespace tolvik::shell
