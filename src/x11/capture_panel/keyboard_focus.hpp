// Asking the window manager for the keyboard on X11, and giving it back.
// Main thread only: every call goes through GDK's own connection, so each
// request reaches the server after the map of the window it names.
#pragma once

#include <cstdint>

typedef struct _GdkDisplay GdkDisplay;

namespace tolvik::x11::capture_panel {

using XWindowId = unsigned long;

// The window that has the keyboard: the window manager's active window,
// else the X input focus; 0 when there is none.
XWindowId focused_window(GdkDisplay* display);

// Whether the input focus is `window` or inside it.
bool has_focus(GdkDisplay* display, XWindowId window);

// Whether `window` still exists and is mapped.
bool is_viewable(GdkDisplay* display, XWindowId window);

// Asks the window manager to activate `window` (_NET_ACTIVE_WINDOW, as the
// person's own action, with the time of the input event behind it); without
// a window manager that answers it, sets the input focus directly.
void request_focus(GdkDisplay* display, XWindowId window, std::uint32_t event_time);

// Sets the input focus on `window` directly, when it is viewable.
void set_input_focus(GdkDisplay* display, XWindowId window, std::uint32_t event_time);

}  // namespace tolvik::x11::capture_panel
