// Where the program itself last put the panel, so that a show can tell
// whether the person has dragged it away since.
#pragma once

#include <optional>

#include "platform/capture_panel/geometry.hpp"
#include "shared/poison_mutex.hpp"

namespace tolvik::platform::capture_panel {

class LastPlaced {
 public:
  // A poisoned lock still holds a whole point, so it is used as it is.
  std::optional<PixelPoint> get() { return *point_.lock(); }
  void set(PixelPoint point) { *point_.lock() = point; }

 private:
  shared::PoisonMutex<std::optional<PixelPoint>> point_;
};

// The one the application uses.
LastPlaced& last_placed();

}  // namespace tolvik::platform::capture_panel
