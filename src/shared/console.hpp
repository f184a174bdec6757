// Console lines: "[tolvik] " followed by the text, on standard output for
// progress and on standard error for failures that do not stop the program.
// Tests may capture both streams.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tolvik::shared::console {

void info(std::string_view text);   // stdout
void error(std::string_view text);  // stderr

// Routes every later line to `sink` (stream 1 = stdout, 2 = stderr) instead
// of the real streams; an empty function restores them.
using Sink = std::function<void(int stream, const std::string& line)>;
void set_sink(Sink sink);

}  // namespace tolvik::shared::console
