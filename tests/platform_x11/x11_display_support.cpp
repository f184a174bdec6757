#include "platform_x11/x11_display_support.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>

namespace tolvik::testing {
namespace {

// Xvfb picks a free display itself and writes its number to the pipe, so
// test programs started together never race for one.
bool start_xvfb() {
  int fds[2];
  if (pipe(fds) != 0) return false;
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    // The server ends with this process, not before: the keyboard watcher's
    // thread is still connected at exit, and a server gone under it would
    // end the process from that thread in the middle of exiting.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    close(fds[0]);
    std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  pollfd ready{fds[0], POLLIN, 0};
  while (poll(&ready, 1, 15000) > 0) {
    char c = 0;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) return false;
  setenv("DISPLAY", (":" + number).c_str(), 1);
  unsetenv("XAUTHORITY");
  return true;
}

}  // namespace

bool own_display() {
  static const bool ready = start_xvfb();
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

void set_active_window(unsigned long window) {
  Display* d = window_connection();
  if (d) set_cardinal(d, DefaultRootWindow(d), "_NET_ACTIVE_WINDOW", XA_WINDOW, window);
}

}  // namespace tolvik::testing
