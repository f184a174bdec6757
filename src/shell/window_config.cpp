/*
 * Fills in the main window's configuration over WindowConfig's defaults, leaving every
 * floating-panel option at its default.
 */
#include "shell/window_config.hpp"

namespace tolvik::shell {

WindowConfig main_window_config() {
  WindowConfig c;
  c.label = "main";
  c.page = "index.html";
  c.title = "Tolvik";
  c.size = {1280, 820};
  c.min_size = LogicalSize{960, 640};
  c.resizable = true;
  c.decorated = true;
  c.visible = true;
  c.hide_on_close = true;
  c.file_drops = true;
  c.grants = {.open_url = true, .reveal_file = true, .restart = true};
  return c;
}

}  // namespace tolvik::shell
