// Running a helper program to its end: the desktop layers call small tools
// (the region picker and screenshot taker, the clipboard tool).
#pragma once

#include <expected>
#include <string>
#include <vector>

namespace tolvik::platform {

struct ChildOutput {
  int status = 0;   // the exit status, or 128 + the signal that ended it
  std::string out;  // standard output, when it was collected
};

enum class ChildStdout { Collect, Discard };

// Runs args[0] (a path) with `args`, writes `input` to its standard input and
// closes it, and waits for it to end. With ChildStdout::Discard its output
// goes to /dev/null: a tool that leaves a process behind (as the clipboard
// tool does, to keep serving a text) then cannot hold our pipe open. The
// error is the system's text when it cannot be started.
std::expected<ChildOutput, std::string> run_child(const std::vector<std::string>& args, const std::string& input = "",
                                                  ChildStdout output = ChildStdout::Collect);

}  // namespace tolvik::platform
