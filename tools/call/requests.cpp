/*
 * Turns a request line into a dispatcher call and turns each outcome into a one-line JSON answer.
 * answer_text builds the whole answer in one reserved string, while write_answer streams the same
 * pieces straight to an ostream. Both use opening, so their output matches byte for byte.
 */
#include "requests.hpp"

#include "commands/dispatch.hpp"
#include "commands/json_decode.hpp"
#include "model/json_text.hpp"
#include "shared/large_text.hpp"

namespace tolvik::call {

namespace {

// An answer is its opening, the outcome's own JSON text (the value or the
// error object, or the refusal written as a string here) and "}".
std::string_view opening(const commands::Outcome& outcome) {
  // A refused outcome, or any kind not matched here, gets the refused opening returned after the
  // switch.
  switch (outcome.kind) {
    case commands::Outcome::Kind::Ok: return "{\"ok\":";
    case commands::Outcome::Kind::Error: return "{\"error\":";
    case commands::Outcome::Kind::Refused: break;
  }
  return "{\"refused\":";
}

std::string refusal_json(const commands::Outcome& outcome) {
  std::string text;
  model::append_json_string(text, outcome.text);
  return text;
}

}  // namespace

std::string answer_text(const commands::Outcome& outcome) {
  // Only a refusal needs new text, its message quoted as a JSON string. The body reference binds
  // to either that local or outcome.json, so neither is copied.
  const std::string refusal = outcome.kind == commands::Outcome::Kind::Refused ? refusal_json(outcome) : "";
  const std::string& body = outcome.kind == commands::Outcome::Kind::Refused ? refusal : outcome.json;
  std::string answer;
  // Exact final size: opening, body and the closing brace. For an Ok answer with json "42", that
  // is 6 + 2 + 1 = 9.
  shared::reserve_large(answer, opening(outcome).size() + body.size() + 1);
  answer += opening(outcome);
  answer += body;
  answer.push_back('}');
  return answer;
}

void write_answer(std::ostream& out, const commands::Outcome& outcome) {
  out << opening(outcome);
  if (outcome.kind == commands::Outcome::Kind::Refused) {
    out << refusal_json(outcome);
  } else {
    out.write(outcome.json.data(), static_cast<std::streamsize>(outcome.json.size()));
  }
  out << '}';
}

commands::Outcome run_request_line(commands::Dispatcher& dispatcher, const std::string& line) {
  auto decoded = commands::decode_json(line);
  // Too-deep input gets its own reason. Other decode failures share the generic refusal below with
  // non-object lines.
  if (!decoded && decoded.error() == commands::JsonDecodeFailure::TooDeep)
    return commands::Outcome::refused("a request may not be " + commands::decode_failure_reason(decoded.error()));
  if (!decoded || !decoded->is_object()) return commands::Outcome::refused("a request is one JSON object a line");
  commands::Json& request = *decoded;
  auto window = request.find("window");
  auto command = request.find("command");
  if (window == request.end() || !window->is_string() || command == request.end() || !command->is_string())
    return commands::Outcome::refused("a request needs \"window\" and \"command\" texts");
  // "args" is optional; when absent the command receives JSON null.
  auto args = request.find("args");
  // Moved out, not copied: the request is dropped right after.
  return dispatcher.call(window->get<std::string>(), command->get<std::string>(),
                         args == request.end() ? commands::Json(nullptr) : std::move(*args));
}

}  // namespace tolvik::call
