#include "x11/selection/x_sources.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <set>
#include <vector>

#include "platform/child_process.hpp"
#include "platform/hotkey/synthesised_window.hpp"
#include "shared/utf8.hpp"

namespace tolvik::x11::selection {

namespace {

constexpr std::chrono::milliseconds kConvertWait{200};

std::optional<unsigned long> window_property(Display* d, Window w, const char* name, Atom type) {
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1, False, type, &actual, &format, &count, &after,
                         &data) != Success) {
    return std::nullopt;
  }
  std::optional<unsigned long> value;
  if (data && count == 1 && format == 32) value = *reinterpret_cast<unsigned long*>(data);
  if (data) XFree(data);
  return value;
}

// The process of the client that made the window.
std::optional<Pid> client_pid(Display* d, Window w) {
  XResClientIdSpec spec{w, XRES_CLIENT_ID_PID_MASK};
  long count = 0;
  XResClientIdValue* values = nullptr;
  if (XResQueryClientIds(d, 1, &spec, &count, &values) != Success) return std::nullopt;
  std::optional<Pid> pid;
  for (long i = 0; i < count; ++i) {
    const pid_t found = XResGetClientPid(&values[i]);
    if (found > 0) pid = static_cast<Pid>(found);
  }
  XResClientIdsDestroy(count, values);
  return pid;
}

// Waits for the SelectionNotify to our window, at most kConvertWait.
bool wait_for_notify(Display* d, Window w, XEvent& event) {
  const auto deadline = std::chrono::steady_clock::now() + kConvertWait;
  while (true) {
    if (XCheckTypedWindowEvent(d, w, SelectionNotify, &event)) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    ::poll(&fd, 1, static_cast<int>(left.count()));
  }
}

// Asks the owner of `selection` for it as text, delivered to `w`.
std::optional<std::string> convert_to_text(Display* d, Window w, Atom selection) {
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  const Atom target_property = XInternAtom(d, "TOLVIK_SELECTION", False);
  // An answer to an earlier request that came after its wait ended must not
  // pass for this one.
  XEvent stale;
  while (XCheckTypedWindowEvent(d, w, SelectionNotify, &stale)) {
  }
  XDeleteProperty(d, w, target_property);
  XConvertSelection(d, selection, utf8, target_property, w, CurrentTime);
  XFlush(d);
  std::optional<std::string> text;
  XEvent event;
  if (wait_for_notify(d, w, event) && event.xselection.property != None) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // A long text sent in pieces (INCR) is not read; a quote that long is
    // no quote.
    if (XGetWindowProperty(d, w, target_property, 0, 1 << 22, True, AnyPropertyType, &actual, &format, &count,
                           &after, &data) == Success &&
        data && format == 8 && actual != XInternAtom(d, "INCR", False) && count > 0) {
      text.emplace(reinterpret_cast<char*>(data), count);
    }
    if (data) XFree(data);
  }
  return text;
}

// The displays of our own connections. Another program's window may go at
// any moment between our asking for it and the server reading the request;
// the error that follows belongs to that request, which then answers
// nothing, and must not end the process as Xlib's default handler would.
std::mutex g_own_mutex;
// A multiset: a connection closed on one thread may free the address that
// a connection opened on another then gets, before the first is forgotten.
std::multiset<Display*> g_own_displays;
XErrorHandler g_previous_handler = nullptr;

int on_x_error(Display* d, XErrorEvent* error) {
  {
    std::lock_guard lock(g_own_mutex);
    if (g_own_displays.contains(d)) return 0;
  }
  return g_previous_handler ? g_previous_handler(d, error) : 0;
}

void watch_errors_of(Display* d) {
  static std::once_flag installed;
  std::call_once(installed, [] { g_previous_handler = XSetErrorHandler(on_x_error); });
  std::lock_guard lock(g_own_mutex);
  g_own_displays.insert(d);
}

void stop_watching_errors_of(Display* d) {
  std::lock_guard lock(g_own_mutex);
  if (auto it = g_own_displays.find(d); it != g_own_displays.end()) g_own_displays.erase(it);
}

}  // namespace

Connection::Connection() : display_(XOpenDisplay(nullptr)) {
  if (display_) watch_errors_of(display_);
}
Connection::~Connection() {
  if (!display_) return;
  XCloseDisplay(display_);
  stop_watching_errors_of(display_);
}

std::optional<Pid> XFrontmostApp::frontmost_pid() {
  std::lock_guard lock(connection_.mutex());
  Display* d = connection_.display();
  if (!d) return std::nullopt;
  auto active = window_property(d, DefaultRootWindow(d), "_NET_ACTIVE_WINDOW", XA_WINDOW);
  if (active && *active != 0 && panel_window_) {
    const unsigned long panel = panel_window_();
    if (panel != 0 && *active == panel) return before_panel_;
  }
  std::optional<Pid> found;
  if (active && *active != 0) {
    auto pid = window_property(d, static_cast<Window>(*active), "_NET_WM_PID", XA_CARDINAL);
    if (pid && *pid != 0) found = static_cast<Pid>(*pid);
  }
  before_panel_ = found;
  return found;
}

std::optional<std::string> XSelectionReader::selected_text(Pid pid) {
  std::lock_guard lock(connection_.mutex());
  Display* d = connection_.display();
  if (!d) return std::nullopt;
  const Window owner = XGetSelectionOwner(d, XA_PRIMARY);
  // Only the selection of the application asked about counts.
  if (owner == None || client_pid(d, owner) != pid) return std::nullopt;
  // One window of our own receives every answer: a window made and
  // destroyed for each read would come and go under other programs that
  // walk the window tree, such as the region tool, and end them.
  if (requestor_ == 0) requestor_ = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  auto text = convert_to_text(d, requestor_, XA_PRIMARY);
  if (!text || text->empty()) return std::nullopt;
  return shared::utf8::make_valid(*text);
}

XSelectionReader::~XSelectionReader() {
  std::lock_guard lock(connection_.mutex());
  if (requestor_ != 0 && connection_.display()) XDestroyWindow(connection_.display(), requestor_);
}

bool XPointerButtons::left_button_down() {
  std::lock_guard lock(connection_.mutex());
  Display* d = connection_.display();
  if (!d) return false;
  Window root = 0, child = 0;
  int rx = 0, ry = 0, wx = 0, wy = 0;
  unsigned int mask = 0;
  if (!XQueryPointer(d, DefaultRootWindow(d), &root, &child, &rx, &ry, &wx, &wy, &mask)) return false;
  return (mask & Button1Mask) != 0;
}

void XTestKeySynthesiser::post_copy(std::optional<Pid>) {
  std::lock_guard lock(connection_.mutex());
  Display* d = connection_.display();
  if (!d) return;
  const KeyCode control = XKeysymToKeycode(d, XK_Control_L);
  const KeyCode c = XKeysymToKeycode(d, XK_c);
  if (control == 0 || c == 0) return;
  // The keyboard watcher takes these for ours, not for a Control tap.
  platform::hotkey::own_keys().mark(std::chrono::steady_clock::now());
  XTestFakeKeyEvent(d, control, True, CurrentTime);
  XTestFakeKeyEvent(d, c, True, CurrentTime);
  XTestFakeKeyEvent(d, c, False, CurrentTime);
  XTestFakeKeyEvent(d, control, False, CurrentTime);
  XFlush(d);
}

XclipClipboard::XclipClipboard() {
  const char* path = std::getenv("TOLVIK_XCLIP");
  xclip_ = path && *path ? path : "/usr/bin/xclip";
}

std::optional<std::string> XclipClipboard::text() {
  auto result = platform::run_child({xclip_, "-selection", "clipboard", "-o"});
  if (!result || result->status != 0) return std::nullopt;
  std::string text = shared::utf8::make_valid(result->out);
  if (text.empty()) return std::nullopt;
  return text;
}

void XclipClipboard::set_text(const std::string& text) {
  // xclip stays behind to serve the text; it closes its output, so the read
  // ends when the foreground process does.
  // xclip leaves a process behind to serve the text, so its output goes
  // nowhere rather than into a pipe that process would hold open.
  (void)platform::run_child({xclip_, "-selection", "clipboard", "-i"}, text, platform::ChildStdout::Discard);
}

}  // namespace tolvik::x11::selection
