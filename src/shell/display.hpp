// Monitors and the pointer, in physical pixels. Main thread only.
#pragma once

#include <optional>

#include "shell/geometry.hpp"

namespace tolvik::shell {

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

}  // namespace tolvik::shell
