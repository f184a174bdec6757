// A debugging aid, off unless asked for on the command line:
//   tolvik --debug-page-script FILE
// runs FILE's script in the main window once its page has loaded, as the
// body of an async function, and prints what it returns as JSON:
//   [tolvik] page script: VALUE        (standard output)
//   [tolvik] page script failed: TEXT  (standard error)
// The end-to-end tests use it to call commands through the real bridge.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "shell/window.hpp"

namespace tolvik::app {

// The script file named by --debug-page-script, if any.
std::optional<std::string> debug_script_path(const std::vector<std::string>& argv);

// Reads the file and runs it once the window's page has finished loading.
std::expected<void, std::string> run_after_load(shell::Window& window, const std::string& script_path);

}  // namespace tolvik::app
