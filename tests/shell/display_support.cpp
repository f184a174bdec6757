/*
 * Sets up the display that tests run on. ensure_display runs its setup once per process, using
 * $DISPLAY or else a private Xvfb, and ensure_window_manager forks openbox. Each child's pid sits
 * in a file-level global that an atexit handler reads to terminate and reap it. spin_until turns
 * the default GLib main context until a condition holds or a deadline passes.
 */
#include "shell/display_support.hpp"

#include "support/temp_dir.hpp"
#include "support/user_dirs.hpp"
#include "support/xvfb.hpp"

#include <glib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace tolvik::shell::testing {
namespace {

// Zero means no Xvfb was started here.
pid_t g_xvfb = 0;

void stop_xvfb() {
  if (g_xvfb <= 0) return;
  kill(g_xvfb, SIGTERM);
  waitpid(g_xvfb, nullptr, 0);
  // Reset so that a second call does nothing.
  g_xvfb = 0;
}

bool start_xvfb() {
  g_xvfb = tolvik::testing::start_private_xvfb("1600x1200x24", tolvik::testing::XvfbLifetime::UntilStopped);
  // Zero from start_private_xvfb is taken as failure, and then no exit handler is registered.
  if (g_xvfb == 0) return false;
  std::atexit(stop_xvfb);
  return true;
}

pid_t g_openbox = 0;

void stop_openbox() {
  if (g_openbox <= 0) return;
  kill(g_openbox, SIGTERM);
  waitpid(g_openbox, nullptr, 0);
  g_openbox = 0;
}

}  // namespace

void ensure_window_manager() {
  if (g_openbox != 0) return;
  pid_t pid = fork();
  // A failed fork leaves the display without a window manager and reports nothing.
  if (pid < 0) return;
  if (pid == 0) {
    execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
    // Reached only if exec fails; _exit skips the atexit handlers copied from the parent.
    _exit(127);
  }
  g_openbox = pid;
  std::atexit(stop_openbox);
}

bool ensure_display() {
  // The lambda runs once per process, and later calls return its first result.
  static const bool ready = [] {
    setenv("NO_AT_BRIDGE", "1", 0);  // no accessibility bus in CI
    // The webviews of test programs running at once keep apart.
    static const tolvik::testing::TempDir user_dirs;
    tolvik::testing::use_user_dirs_under(user_dirs.path());
    const char* display = std::getenv("DISPLAY");
    if (display != nullptr && *display != '\0') return true;
    return start_xvfb();
  }();
  return ready;
}

bool spin_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  // A ticking source makes each blocking iteration return in time to look
  // at the clock.
  guint tick = g_timeout_add(10, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  bool ok = true;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) {
      ok = false;
      break;
    }
    g_main_context_iteration(nullptr, TRUE);
  }
  g_source_remove(tick);
  return ok;
}

}  // namespace tolvik::shell::testing
