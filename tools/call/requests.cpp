#include "requests.hpp"

#include "commands/dispatch.hpp"
#include "model/json_write.hpp"

namespace tolvik::call {

std::string answer_text(const commands::Outcome& outcome) {
  commands::OrderedJson answer;
  switch (outcome.kind) {
    case commands::Outcome::Kind::Ok: answer["ok"] = outcome.value; break;
    case commands::Outcome::Kind::Error: answer["error"] = outcome.value; break;
    case commands::Outcome::Kind::Refused: answer["refused"] = outcome.text; break;
  }
  return model::dump_json(answer);
}

commands::Outcome run_request_line(commands::Dispatcher& dispatcher, const std::string& line) {
  auto request = commands::Json::parse(line, nullptr, false);
  if (request.is_discarded() || !request.is_object())
    return commands::Outcome::refused("a request is one JSON object a line");
  auto window = request.find("window");
  auto command = request.find("command");
  if (window == request.end() || !window->is_string() || command == request.end() || !command->is_string())
    return commands::Outcome::refused("a request needs \"window\" and \"command\" texts");
  auto args = request.find("args");
  return dispatcher.call(window->get<std::string>(), command->get<std::string>(),
                         args == request.end() ? commands::Json(nullptr) : *args);
}

}  // namespace tolvik::call
