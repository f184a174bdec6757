/*
 * Queries and moves the X keyboard focus through GDK's own Xlib connection. Each public function
 * first gets the Xlib display, and does nothing or answers 0 or false when the display is not X11.
 * Requests are wrapped in GDK's error trap, so a window that has vanished raises no fatal X error.
 * focused_window prefers the window manager's _NET_ACTIVE_WINDOW over the raw input focus.
 * request_focus sends the EWMH activation message when the window manager supports it, and
 * otherwise falls back to set_input_focus.
 */
#include "x11/capture_panel/keyboard_focus.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace tolvik::x11::capture_panel {

namespace {

// Source indication of a _NET_ACTIVE_WINDOW request: the person's own action
// (a gesture or a click), which a window manager does not treat as an
// application stealing the focus.
constexpr long kSourceUser = 2;

Display* xdisplay(GdkDisplay* display) {
  if (!display || !GDK_IS_X11_DISPLAY(display)) return nullptr;
  return GDK_DISPLAY_XDISPLAY(display);
}

// Reads one 32-bit item of the root window's _NET_ACTIVE_WINDOW; Xlib returns format-32 data as
// longs, hence the unsigned long read. Answers 0 when the property is missing, of another type or
// not a single window. The data is freed on every path.
XWindowId active_window_property(Display* d) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom active = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
  XWindowId found = 0;
  if (XGetWindowProperty(d, DefaultRootWindow(d), active, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                         &data) == Success &&
      data && type == XA_WINDOW && format == 32 && count == 1) {
    found = *reinterpret_cast<unsigned long*>(data);
  }
  if (data) XFree(data);
  return found;
}

XWindowId input_focus(Display* d) {
  Window focus = None;
  int revert = 0;
  XGetInputFocus(d, &focus, &revert);
  // PointerRoot and None name no window, so both become 0.
  return focus == None || focus == PointerRoot ? 0 : focus;
}

// Walks up from inner through its parents, so a focus on a child of the outer window counts as
// inside it. Stops with false at the root, or when XQueryTree fails, as it does for a destroyed
// window.
bool is_inside(Display* d, XWindowId inner, XWindowId outer) {
  for (Window w = inner; w != 0;) {
    if (w == outer) return true;
    Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &count)) return false;
    // The children list is not used, only freed.
    if (children) XFree(children);
    if (w == root) return false;
    w = parent;
  }
  return false;
}

}  // namespace

XWindowId focused_window(GdkDisplay* display) {
  Display* d = xdisplay(display);
  if (!d) return 0;
  gdk_x11_display_error_trap_push(display);
  XWindowId found = active_window_property(d);
  if (found == 0) found = input_focus(d);
  gdk_x11_display_error_trap_pop_ignored(display);
  return found;
}

bool has_focus(GdkDisplay* display, XWindowId window) {
  Display* d = xdisplay(display);
  if (!d || window == 0) return false;
  gdk_x11_display_error_trap_push(display);
  const XWindowId focus = input_focus(d);
  const bool inside = focus != 0 && is_inside(d, focus, window);
  gdk_x11_display_error_trap_pop_ignored(display);
  return inside;
}

bool is_viewable(GdkDisplay* display, XWindowId window) {
  Display* d = xdisplay(display);
  if (!d || window == 0) return false;
  gdk_x11_display_error_trap_push(display);
  XWindowAttributes attributes{};
  const bool known = XGetWindowAttributes(d, window, &attributes) != 0;
  // The trap's error code is read here: an X error on this request makes the window count as not
  // viewable.
  const int error = gdk_x11_display_error_trap_pop(display);
  return known && error == 0 && attributes.map_state == IsViewable;
}

void set_input_focus(GdkDisplay* display, XWindowId window, std::uint32_t event_time) {
  Display* d = xdisplay(display);
  if (!d || window == 0) return;
  gdk_x11_display_error_trap_push(display);
  // Event time 0 becomes CurrentTime. RevertToParent names where the focus goes if the window
  // becomes unviewable, and XFlush sends the request now rather than with the next batch.
  XSetInputFocus(d, window, RevertToParent, event_time == 0 ? CurrentTime : event_time);
  XFlush(d);
  gdk_x11_display_error_trap_pop_ignored(display);
}

void request_focus(GdkDisplay* display, XWindowId window, std::uint32_t event_time) {
  Display* d = xdisplay(display);
  if (!d || window == 0) return;
  GdkScreen* screen = gdk_display_get_default_screen(display);
  // Without the window manager's support the message would go unanswered, so the focus is set
  // directly.
  if (!gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_ACTIVE_WINDOW"))) {
    set_input_focus(display, window, event_time);
    return;
  }
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.serial = 0;
  event.xclient.send_event = True;
  event.xclient.display = d;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = kSourceUser;
  event.xclient.data.l[1] = static_cast<long>(event_time);
  event.xclient.data.l[2] = static_cast<long>(focused_window(display));
  gdk_x11_display_error_trap_push(display);
  // Sent to the root with the substructure masks, where a window manager listens for it. l[2]
  // names the window that currently has the keyboard, or 0 when there is none.
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(d);
  gdk_x11_display_error_trap_pop_ignored(display);
}

}  // namespace tolvik::x11::capture_panel
