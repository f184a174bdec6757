#include "shell/direct_rendering.hpp"

#include <X11/Xlib.h>

#include <array>

namespace tolvik::shell {

DirectRendering x_server_direct_rendering() {
  // A connection of its own: GTK has not opened the display yet.
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return DirectRendering::unknown;
  static constexpr std::array<const char*, 3> extensions{"DRI3", "DRI2", "NV-GLX"};
  bool offered = false;
  for (const char* name : extensions) {
    int opcode = 0;
    int first_event = 0;
    int first_error = 0;
    if (XQueryExtension(display, name, &opcode, &first_event, &first_error)) {
      offered = true;
      break;
    }
  }
  XCloseDisplay(display);
  return offered ? DirectRendering::offered : DirectRendering::not_offered;
}

}  // namespace tolvik::shell
