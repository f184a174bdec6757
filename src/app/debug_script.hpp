// A debugging aid, off unless asked for on the command line:
//   tolvik --debug-page-script FILE       (the main window)
//   tolvik --debug-capture-script FILE    (the capture panel)
// runs FILE's script in that window once its page has loaded, as the body of
// an async function, and prints what it returns as JSON:
//   [tolvik] page script: VALUE        (standard output)
//   [tolvik] page script failed: TEXT  (standard error)
// Either flag may be given more than once: a window's scripts run one after
// the other, each once the one before has answered. The end-to-end tests
// use it to call commands through the real bridge.
#pragma once

#include <expected>
#include <string>
#include <vector>

#include "shell/window.hpp"

namespace tolvik::app {

struct DebugScripts {
  std::vector<std::string> main;
  std::vector<std::string> capture;
};

// The script files the command line names, per window, in order.
DebugScripts debug_script_paths(const std::vector<std::string>& argv);

// Reads the files and runs them in order once the window's page has loaded.
std::expected<void, std::string> run_after_load(shell::Window& window, const std::vector<std::string>& script_paths);

}  // namespace tolvik::app
