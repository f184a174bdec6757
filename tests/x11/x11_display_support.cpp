#include "x11/x11_display_support.hpp"

#include "support/temp_dir.hpp"
#include "support/user_dirs.hpp"
#include "support/xvfb.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <thread>

namespace tolvik::testing {
namespace {

// The server ends with this process, not before: the keyboard watcher's
// thread is still connected at exit, and a server gone under it would end
// the process from that thread in the middle of exiting.
bool start_xvfb() { return start_private_xvfb("1280x1024x24", XvfbLifetime::EndsWithThisProcess) != 0; }

}  // namespace

bool own_display() {
  static const bool ready = [] {
    static const TempDir user_dirs;
    use_user_dirs_under(user_dirs.path());
    return start_xvfb();
  }();
  return ready;
}

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace tolvik::testing

namespace tolvik::testing {
namespace {

// One connection for the windows the tests make, open for the whole run.
Display* window_connection() {
  static Display* d = XOpenDisplay(nullptr);
  return d;
}

void set_cardinal(Display* d, Window w, const char* name, Atom type, unsigned long value) {
  XChangeProperty(d, w, XInternAtom(d, name, False), type, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&value), 1);
  XSync(d, False);
}

}  // namespace

unsigned long make_window(std::optional<unsigned long> pid) {
  Display* d = window_connection();
  if (!d) return 0;
  const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
  if (pid) set_cardinal(d, w, "_NET_WM_PID", XA_CARDINAL, *pid);
  XSync(d, False);
  return w;
}

void destroy_window(unsigned long window) {
  Display* d = window_connection();
  if (!d) return;
  XDestroyWindow(d, window);
  XSync(d, False);
}

int top_level_windows_made_or_destroyed_during(const std::function<void()>& f) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return -1;
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  XSync(d, False);
  f();
  // A round trip after `f`: whatever it made the server do is reported.
  XSync(d, False);
  int count = 0;
  while (XPending(d)) {
    XEvent event;
    XNextEvent(d, &event);
    if (event.type == CreateNotify || event.type == DestroyNotify) ++count;
  }
  XCloseDisplay(d);
  return count;
}

void set_active_window(unsigned long window) {
  Display* d = window_connection();
  if (d) set_cardinal(d, DefaultRootWindow(d), "_NET_ACTIVE_WINDOW", XA_WINDOW, window);
}

}  // namespace tolvik::testing
