// Running a helper program to its end: the desktop layers call small tools
// (the region picker and the screenshot taker).
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace tolvik::platform {

struct ChildOutput {
  int status = 0;   // the exit status, or 128 + the signal that ended it
  std::string out;  // standard output
  std::string err;  // standard error: never passed on to our console as it is
};

// Runs args[0] (a path) with `args`, writes `input` to its standard input and
// closes it, collects both its output streams and waits for it to end. The
// error is the system's text when it cannot be started.
std::expected<ChildOutput, std::string> run_child(const std::vector<std::string>& args, const std::string& input = "");

// A child's messages as one console line: each line trimmed, empty ones
// dropped, the rest joined by single spaces, at most `limit` bytes.
std::string one_line(std::string_view text, std::size_t limit = 400);

}  // namespace tolvik::platform
