// Monitors and the pointer, in physical pixels. Main thread only.
#pragma once

#include <optional>

#include "shell/geometry.hpp"

namespace tolvik::shell {

class Window;

struct MonitorInfo {
  PhysicalRect bounds;
  PhysicalRect work_area;  // without panels and docks
  int scale_factor = 1;
};

std::optional<PhysicalPosition> pointer_position();
// The monitor that contains the point; none when no monitor does.
std::optional<MonitorInfo> monitor_containing(PhysicalPosition point);
// The primary monitor, else the first one.
std::optional<MonitorInfo> primary_monitor();
// The monitor a shown window is mostly on.
std::optional<MonitorInfo> monitor_of(const Window& window);

}  // namespace tolvik::shell
