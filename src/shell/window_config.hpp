// How a window is built. Sizes are logical pixels, as a window configuration
// states them; the window's own setters and readers take physical pixels.
#pragma once

#include <optional>
#include <string>

namespace tolvik::shell {

// The shell's own page calls a window may make, beside the core's commands
// (which the command callback grants).
struct ShellGrants {
  bool open_url = false;
  bool reveal_file = false;
  bool restart = false;
};

struct LogicalSize {
  int width = 0;
  int height = 0;
};

struct WindowConfig {
  std::string label;  // bound to the view for its life; never read from a page
  std::string page;   // served from the app scheme, e.g. "index.html"
  std::string title;
  LogicalSize size{800, 600};
  std::optional<LogicalSize> min_size;
  bool resizable = true;
  bool decorated = true;
  bool visible = true;           // shown as soon as it is built
  bool hide_on_close = false;    // closing hides instead of destroying
  bool file_drops = true;        // file drags become drag events
  // Options for a floating panel.
  bool transparent = false;      // no window or page background
  bool keep_above = false;
  bool skip_taskbar = false;     // also skips the pager
  bool utility = false;          // utility type hint
  bool focus_on_show = true;     // false: showing does not take the focus
  ShellGrants grants;
};

// "main", "index.html", "Tolvik", 1280 × 820, at least 960 × 640, resizable,
// decorated by the window manager, hidden (not destroyed) when closed, file
// drops on, and the shell calls only this window may make.
WindowConfig main_window_config();

}  // namespace tolvik::shell
