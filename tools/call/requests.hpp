// Answer objects of the command driver: {"ok": VALUE}, {"error": APPERROR}
// or {"refused": "TEXT"}, one per call.
#pragma once

#include <ostream>
#include <string>

#include "commands/dispatch.hpp"

namespace tolvik::call {

std::string answer_text(const commands::Outcome& outcome);
// The same text written to `out`, without first copying a long value into
// one answer string.
void write_answer(std::ostream& out, const commands::Outcome& outcome);

// One request line {"window": ..., "command": ..., "args": ...} through the
// dispatcher; a line that is not such an object is refused.
commands::Outcome run_request_line(commands::Dispatcher& dispatcher, const std::string& line);

}  // namespace tolvik::call
