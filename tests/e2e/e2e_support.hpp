// Test support for the end-to-end tests: a private X display with a window
// manager, the application's console lines, and another X11 program that
// owns a selection.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace tolvik::testing {

inline constexpr int kLineWait = 90000;  // ms; a loaded machine starts webviews slowly

// An Xvfb of its own with openbox on it, 1920 × 1200, larger than the usual
// screen so the window manager need not shrink the main window to fit its
// frame on screen. The server picks its own free display number, so tests
// and test runs started together never share one; the display is up once
// openbox manages it. The programs started on it get per-user folders of
// their own.
class Display {
 public:
  Display();
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;
  bool up() const { return up_; }
  void use() const;

 private:
  TempDir user_dirs_;
  pid_t server_ = 0, window_manager_ = 0;
  std::string display_;
  bool up_ = false;
};

// A display in use (DISPLAY set), or null when none started.
std::unique_ptr<Display> start_display();

// Whether `line` is the gesture line with one of the three statuses.
bool is_gesture_line(const std::string& line);

// The standard-output lines up to and including the first that starts with
// `prefix` (all of them, when it never comes), waiting up to `line_wait_ms`
// for each line.
std::vector<std::string> lines_until(Spawned& app, const std::string& prefix, int line_wait_ms = kLineWait);

// The application's own lines ("[tolvik] ...") of a program's output, each
// with its newline; what libraries print beside them is left out.
std::string own_lines(const std::string& output);

// What a "[tolvik] page script: VALUE" line holds after its prefix.
std::string page_script_value(const std::string& line);

std::string trimmed(std::string s);

// The id of the window with exactly this name that is mapped, waited for
// up to `tries` × 200 ms; empty when there is none.
std::string find_window(const std::string& name, int tries = 300);

// Asks `test` every 100 ms until it holds; false when it still does not
// after a minute.
bool wait_until(const std::function<bool()>& test);

// Activates `window` and sends Ctrl+Q; true when the application then ends
// with status 0.
bool quit_with_ctrl_q(Spawned& app, const std::string& window);

// A window's place and size as xdotool reads them; -1 where it said nothing.
struct Geometry {
  int x = -1, y = -1, width = -1, height = -1;
  friend bool operator==(const Geometry&, const Geometry&) = default;
};

Geometry geometry_of(const std::string& window);

// The window's geometry once it has stayed the same for 300 ms and `placed`
// holds for it: a window is placed, shown and then sized by its page, one
// step after the other, and a loaded machine may take long between the
// steps. The last geometry seen when that does not come within a minute.
Geometry settled_geometry_of(const std::string& window, const std::function<bool(const Geometry&)>& placed);

// Writes a page script to `path`; answers the path, for the command line.
std::string write_script(const std::filesystem::path& path, const char* text);

// The last answer line of one request (JSON text) to the command driver on
// the data folder `data`; a value that is not an object when none came.
nlohmann::json call_core(const std::filesystem::path& data, const std::string& request);
inline nlohmann::json call_core(const std::filesystem::path& data, const char* request) {
  return call_core(data, std::string(request));
}
inline nlohmann::json call_core(const std::filesystem::path& data, const nlohmann::json& request) {
  return call_core(data, request.dump());
}

// The value of the application's next "[tolvik] page script" line; a string
// saying so when the application printed no such line.
nlohmann::json page_script_answer(Spawned& app);

// Waits for the first capture-page script, which answers {"ready": true},
// and for the keyboard watcher to listen (the gesture works from then on):
// empty when both came, else what the application said instead.
std::string capture_page_ready(Spawned& app);

// Two taps of Control well inside the 400 ms a double tap may take.
void double_tap_control();

// Whether `window` is the window manager's active window now.
bool active_window_is(const std::string& window);

// A program's window of another process, as far as the application can
// tell: a mapped top-level window named `title` with this process's id as its
// _NET_WM_PID, which owns the PRIMARY selection with `text` and answers
// requests for it on a thread of its own.
class SelectionOwner {
 public:
  SelectionOwner(const std::string& title, const std::string& text);
  ~SelectionOwner();
  SelectionOwner(const SelectionOwner&) = delete;
  SelectionOwner& operator=(const SelectionOwner&) = delete;
  // The window's id in decimal, as xdotool takes it.
  std::string window_id() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
  std::thread server_;
};

}  // namespace tolvik::testing
