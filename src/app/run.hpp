// The application's entry: builds the shell with the command dispatcher, the
// window-event hook and the set-up step, shows the main window and runs the
// event loop until the application ends.
//
// Command line: the arguments are kept for a restart; --debug-page-script
// FILE (debug_script.hpp) is the one flag it reads.
#pragma once

namespace tolvik {

// Returns the process's exit status: 0 after a quit, 1 when the shell could
// not start or the set-up failed.
int run(int argc, char** argv);

}  // namespace tolvik
