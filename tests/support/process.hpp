// Runs a program to completion with the given standard input and collects
// its exit status and both output streams.
#pragma once

#include <string>
#include <vector>

namespace tolvik::testing {

struct ProcessResult {
  int exit_code = -1;  // -1 when it did not exit normally
  std::string out;
  std::string err;
};

ProcessResult run_process(const std::vector<std::string>& argv, const std::string& input = "");

// Path of a program built in this build tree, e.g. "tools/tolvik-call".
std::string built_program(const std::string& relative);

}  // namespace tolvik::testing
