#include "requests.hpp"

#include "commands/dispatch.hpp"
#include "commands/json_decode.hpp"
#include "model/json_text.hpp"

namespace tolvik::call {

std::string answer_text(const commands::Outcome& outcome) {
  std::string answer;
  switch (outcome.kind) {
    case commands::Outcome::Kind::Ok:
      answer.reserve(outcome.json.size() + 7);
      answer = "{\"ok\":";
      answer += outcome.json;
      break;
    case commands::Outcome::Kind::Error: answer = "{\"error\":" + outcome.json; break;
    case commands::Outcome::Kind::Refused:
      answer = "{\"refused\":";
      model::append_json_string(answer, outcome.text);
      break;
  }
  answer.push_back('}');
  return answer;
}

commands::Outcome run_request_line(commands::Dispatcher& dispatcher, const std::string& line) {
  auto decoded = commands::decode_json(line);
  if (!decoded && decoded.error() == commands::JsonDecodeFailure::TooDeep)
    return commands::Outcome::refused("a request may not be " + commands::decode_failure_reason(decoded.error()));
  if (!decoded || !decoded->is_object()) return commands::Outcome::refused("a request is one JSON object a line");
  commands::Json& request = *decoded;
  auto window = request.find("window");
  auto command = request.find("command");
  if (window == request.end() || !window->is_string() || command == request.end() || !command->is_string())
    return commands::Outcome::refused("a request needs \"window\" and \"command\" texts");
  auto args = request.find("args");
  // Moved out, not copied: the request is dropped right after.
  return dispatcher.call(window->get<std::string>(), command->get<std::string>(),
                         args == request.end() ? commands::Json(nullptr) : std::move(*args));
}

}  // namespace tolvik::call
