/*
 * Provides the end-to-end helpers: a private Xvfb managed by openbox, readers of the application's
 * console lines, xdotool-driven window lookups and key presses, and an X11 client that owns
 * PRIMARY. Display starts the server, forks openbox and waits for its check window; use() then
 * points the environment at that server, and start_display does both, which is why it must come
 * before any helper that talks to X through DISPLAY. Most window helpers run xdotool through
 * run_process and parse its standard output. SelectionOwner keeps its own X connection and serves
 * selection requests on a thread until its destructor writes to a pipe.
 */
#include "e2e/e2e_support.hpp"

#include "support/user_dirs.hpp"
#include "support/xvfb.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

namespace tolvik::testing {

using namespace std::chrono_literals;

namespace {

// A window manager is up once the root window names its check window and
// that window names itself back.
bool window_manager_running(::Display* d) {
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  auto checked_window = [&](Window w) -> Window {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window named = 0;
    // Only a single 32-bit XA_WINDOW item counts as an answer; anything else leaves `named` at 0.
    if (XGetWindowProperty(d, w, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data && type == XA_WINDOW && format == 32 && count == 1) {
      // Xlib hands format-32 property data back as an array of long, so the value is read as
      // unsigned long, not as a 32-bit integer.
      named = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data) XFree(data);
    return named;
  };
  // The window a stopped manager left named may be gone: its error is
  // trapped by the handler below and reads as no answer.
  const Window named = checked_window(DefaultRootWindow(d));
  // A root without the property gives 0, meaning no manager yet; a live manager's check window
  // must name itself.
  return named != 0 && checked_window(named) == named;
}

// Returning 0 makes Xlib carry on after an error instead of taking the default handler's exit.
int ignore_x_error(::Display*, XErrorEvent*) { return 0; }

// Waits until openbox manages the display in DISPLAY; false after a minute.
bool wait_for_window_manager() {
  ::Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  // Installed for the whole wait so a BadWindow from a stale check window does not end the test
  // process; the old handler comes back before the display closes.
  auto* previous = XSetErrorHandler(ignore_x_error);
  bool running = false;
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  // Polls every 50 ms; the result of the last check is what is returned once the minute is over.
  while (!(running = window_manager_running(d)) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(50ms);
  }
  XSetErrorHandler(previous);
  XCloseDisplay(d);
  return running;
}

// Both 0 (never started) and -1 (failed fork) are skipped; waitpid reaps the child, and zeroing
// makes a second call do nothing.
void stop(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  pid = 0;
}

}  // namespace

Display::Display() {
  use_user_dirs_under(user_dirs_.path());
  // A zero pid means the server did not start, and up_ stays false; DISPLAY is read right after as
  // the new server's name.
  server_ = start_private_xvfb("1920x1200x24", XvfbLifetime::UntilStopped);
  if (server_ == 0) return;
  display_ = std::getenv("DISPLAY");
  window_manager_ = fork();
  // In the child, _exit(127) after a failed exec skips the parent's destructors and atexit
  // handlers.
  if (window_manager_ == 0) {
    execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
    _exit(127);
  }
  // False both when the fork failed and when openbox did not manage the display within a minute.
  up_ = window_manager_ > 0 && wait_for_window_manager();
}

Display::~Display() {
  // The window manager goes first, while its server is still there.
  stop(window_manager_);
  stop(server_);
}

void Display::use() const {
  // Sets the same per-user folders and DISPLAY again, so programs started later run against this
  // server whatever the environment held before.
  use_user_dirs_under(user_dirs_.path());
  setenv("DISPLAY", display_.c_str(), 1);
  unsetenv("XAUTHORITY");
  setenv("NO_AT_BRIDGE", "1", 1);
}

std::unique_ptr<Display> start_display() {
  auto display = std::make_unique<Display>();
  if (!display->up()) {
    // A non-fatal failure, so the caller decides with its own ASSERT on the null result.
    ADD_FAILURE() << "no private X display with a window manager came up within a minute";
    return nullptr;
  }
  display->use();
  return display;
}

bool is_gesture_line(const std::string& line) {
  for (const char* status : {"Listening", "NeedsPermission", "Unsupported"}) {
    if (line == std::string("[tolvik] global gesture: ") + status) return true;
  }
  return false;
}

std::vector<std::string> lines_until(Spawned& app, const std::string& prefix, int line_wait_ms) {
  std::vector<std::string> lines;
  for (;;) {
    std::string line = app.read_line(line_wait_ms);
    // An empty string from read_line ends the list without the prefix, so callers check back()
    // before trusting it.
    if (line.empty()) return lines;
    lines.push_back(line);
    if (line.starts_with(prefix)) return lines;
  }
}

// For "lib warning\n[tolvik] a\n[tolvik] b" the result is "[tolvik] a\n[tolvik] b\n": a last line
// without a newline is still kept and given one.
std::string own_lines(const std::string& output) {
  std::string own;
  for (std::size_t at = 0; at < output.size();) {
    const auto end = output.find('\n', at);
    const auto line = output.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (line.starts_with("[tolvik] ")) own += line + "\n";
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return own;
}

std::string page_script_value(const std::string& line) {
  const std::string prefix = "[tolvik] page script: ";
  // Any other line gives "", which the callers' non-throwing JSON parse turns into a discarded
  // value.
  return line.starts_with(prefix) ? line.substr(prefix.size()) : "";
}

std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

std::string find_window(const std::string& name, int tries) {
  for (int i = 0; i < tries; ++i) {
    // The name is anchored at both ends so "Tolvik" does not also match the panel "Tolvik 捕获".
    auto r = run_process({"/usr/bin/xdotool", "search", "--onlyvisible", "--name", "^" + name + "$"});
    // Only the first id is kept when several visible windows match.
    if (r.exit_code == 0 && !trimmed(r.out).empty()) return trimmed(r.out.substr(0, r.out.find('\n')));
    std::this_thread::sleep_for(200ms);
  }
  return "";
}

bool wait_until(const std::function<bool()>& test) {
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!test()) {
    // The test always runs at least once; past the deadline the loop stops without checking it
    // again.
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(100ms);
  }
  return true;
}

bool quit_with_ctrl_q(Spawned& app, const std::string& window) {
  // A press fails outright when a short-lived window of the application is
  // active just as it goes (xdotool then ends with BadWindow): the main
  // window is looked up again and the press repeated. When no window is
  // left, the press has landed and the application is on its way out.
  std::string target = window;
  for (int attempt = 0; attempt < 10; ++attempt) {
    auto keys = run_process(
        {"/usr/bin/xdotool", "windowactivate", "--sync", target, "key", "--clearmodifiers", "ctrl+q"}, "", 30);
    // A zero exit means the key press went through, so there is no retry.
    if (keys.exit_code == 0) break;
    std::cerr << "the Ctrl+Q press failed: " << keys.err << "\n";
    // About a second's search; when no main window is left, the loop stops and the exit is waited
    // for.
    target = find_window("Tolvik", 5);
    if (target.empty()) break;
  }
  // Waits for the application even when every press failed.
  const int status = app.wait();
  if (status != 0) std::cerr << "the application ended with status " << status << "\n";
  return status == 0;
}

struct SelectionOwner::State {
  ::Display* display = nullptr;
  Window window = 0;
  std::string text;
  // A pipe: serve polls the read end, the destructor writes to the write end to stop it.
  int stop[2] = {-1, -1};
};

namespace {

Atom atom(::Display* d, const char* name) { return XInternAtom(d, name, False); }

// Answers one request for the selection: its targets, or the text.
void answer(SelectionOwner::State& s, const XSelectionRequestEvent& request) {
  ::Display* d = s.display;
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.requestor = request.requestor;
  reply.selection = request.selection;
  reply.target = request.target;
  reply.time = request.time;
  // A requestor that gives no property gets the reply in the property named after the target, as
  // ICCCM asks of obsolete clients.
  reply.property = request.property == None ? request.target : request.property;
  const Atom utf8 = atom(d, "UTF8_STRING");
  if (request.target == atom(d, "TARGETS")) {
    // The four conversions that the branch below can answer.
    Atom targets[] = {atom(d, "TARGETS"), utf8, XA_STRING, atom(d, "TEXT")};
    XChangeProperty(d, request.requestor, reply.property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(targets), 4);
  } else if (request.target == utf8 || request.target == XA_STRING || request.target == atom(d, "TEXT")) {
    // STRING requests get type STRING; UTF8_STRING and TEXT both get UTF8_STRING; the bytes are
    // the same in each case.
    XChangeProperty(d, request.requestor, reply.property, request.target == XA_STRING ? XA_STRING : utf8, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(s.text.data()),
                    static_cast<int>(s.text.size()));
  } else {
    // A None property in the reply tells the requestor the conversion was refused.
    reply.property = None;
  }
  XSendEvent(d, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
  XFlush(d);
}

void serve(SelectionOwner::State& s) {
  pollfd fds[2] = {{ConnectionNumber(s.display), POLLIN, 0}, {s.stop[0], POLLIN, 0}};
  for (;;) {
    // Events Xlib has already buffered would not wake poll on the socket, so they are drained
    // first.
    while (XPending(s.display)) {
      XEvent event;
      XNextEvent(s.display, &event);
      if (event.type == SelectionRequest) answer(s, event.xselectionrequest);
    }
    // The one-second timeout only loops; a poll error or a byte on the pipe ends the thread.
    if (poll(fds, 2, 1000) < 0 || (fds[1].revents & POLLIN)) return;
  }
}

}  // namespace

SelectionOwner::SelectionOwner(const std::string& title, const std::string& text) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.text = text;
  s.display = XOpenDisplay(nullptr);
  // On failure no thread starts, and the destructor copes with the partly built state.
  if (!s.display || pipe(s.stop) != 0) return;
  ::Display* d = s.display;
  s.window = XCreateSimpleWindow(d, DefaultRootWindow(d), 200, 200, 600, 400, 0, 0, WhitePixel(d, DefaultScreen(d)));
  XStoreName(d, s.window, title.c_str());
  XChangeProperty(d, s.window, atom(d, "_NET_WM_NAME"), atom(d, "UTF8_STRING"), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
  unsigned long pid = static_cast<unsigned long>(getpid());
  // Format-32 data is again passed as a long.
  XChangeProperty(d, s.window, atom(d, "_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&pid), 1);
  XMapWindow(d, s.window);
  XSetSelectionOwner(d, XA_PRIMARY, s.window, CurrentTime);
  // The window, its names and the ownership reach the server before the constructor returns, so a
  // find_window right after can see them.
  XSync(d, False);
  // The reference to the heap State stays valid, since state_ outlives the thread, which the
  // destructor joins first.
  server_ = std::thread([&s] { serve(s); });
}

SelectionOwner::~SelectionOwner() {
  State& s = *state_;
  if (server_.joinable()) {
    // One byte is enough to make poll report the read end.
    [[maybe_unused]] auto written = write(s.stop[1], "x", 1);
    server_.join();
  }
  if (s.display) {
    if (s.window) XDestroyWindow(s.display, s.window);
    XCloseDisplay(s.display);
  }
  for (int fd : s.stop) {
    if (fd >= 0) close(fd);
  }
}

// Decimal, the form xdotool prints and accepts.
std::string SelectionOwner::window_id() const { return std::to_string(state_->window); }

Geometry geometry_of(const std::string& window) {
  auto r = run_process({"/usr/bin/xdotool", "getwindowgeometry", "--shell", window});
  Geometry g;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    // Keys that xdotool does not print leave their field at -1.
    const int value = std::atoi(line.c_str() + eq + 1);
    if (key == "X") g.x = value;
    if (key == "Y") g.y = value;
    if (key == "WIDTH") g.width = value;
    if (key == "HEIGHT") g.height = value;
  }
  return g;
}

Geometry settled_geometry_of(const std::string& window, const std::function<bool(const Geometry&)>& placed) {
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  Geometry last = geometry_of(window);
  while (std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(300ms);
    Geometry now = geometry_of(window);
    // Two equal readings 300 ms apart that also satisfy `placed` are needed before the geometry
    // counts as settled.
    if (now == last && placed(now)) return now;
    last = now;
  }
  return last;
}

std::string write_script(const std::filesystem::path& path, const char* text) {
  std::ofstream(path) << text;
  return path.string();
}

nlohmann::json call_core(const std::filesystem::path& data, const std::string& request) {
  auto r = run_process({built_program("tools/tolvik-call"), "--data-dir", data.string()}, request + "\n");
  std::string last;
  for (std::size_t start = 0; start < r.out.size();) {
    auto end = r.out.find('\n', start);
    if (end == std::string::npos) end = r.out.size();
    std::string line = r.out.substr(start, end - start);
    // Only lines starting with '{' count as answers, and the last one wins; with none, parsing ""
    // gives a non-object.
    if (!line.empty() && line.front() == '{') last = line;
    start = end + 1;
  }
  return nlohmann::json::parse(last, nullptr, false);
}

nlohmann::json page_script_answer(Spawned& app) {
  auto lines = lines_until(app, "[tolvik] page script");
  // The explanation comes back as a JSON string, which fails any is_object check.
  if (lines.empty()) return "the application printed nothing more";
  return nlohmann::json::parse(page_script_value(lines.back()), nullptr, false);
}

std::string capture_page_ready(Spawned& app) {
  auto first = lines_until(app, "[tolvik] page script");
  if (first.empty()) return "the application printed nothing";
  if (std::find(first.begin(), first.end(), "[tolvik] global gesture: Listening") == first.end()) {
    // The gesture line may come after the first page-script line, so more lines are read up to the
    // next gesture line.
    auto more = lines_until(app, "[tolvik] global gesture");
    if (more.empty() || more.back() != "[tolvik] global gesture: Listening") {
      return "the keyboard watcher does not listen: " + ::testing::PrintToString(more);
    }
  }
  // Ready only when the answer is an object whose "ready" is true.
  if (nlohmann::json::parse(page_script_value(first.back()), nullptr, false).value("ready", false) != true) {
    return "the capture page is not ready: " + ::testing::PrintToString(first);
  }
  return "";
}

// The 120 ms between the taps stays well inside the 400 ms a double tap may take.
void double_tap_control() { run_process({"/usr/bin/xdotool", "key", "--delay", "120", "Control_L", "Control_L"}); }

bool active_window_is(const std::string& window) {
  // Compared after trimming xdotool's trailing newline.
  return trimmed(run_process({"/usr/bin/xdotool", "getactivewindow"}).out) == window;
}

}  // namespace tolvik::testing
