#include "shell/answer.hpp"

#include <nlohmann/json.hpp>

namespace tolvik::shell {
namespace {

using json = nlohmann::ordered_json;  // keys keep the order they were written in

// ASCII-only output with invalid UTF-8 replaced: safe to embed in a script.
std::string dump_ascii(const json& value) {
  return value.dump(-1, ' ', true, json::error_handler_t::replace);
}

}  // namespace

std::string answer_envelope(AnswerKind kind, std::string_view text) {
  json envelope = json::object();
  if (kind == AnswerKind::Refused) {
    envelope["refused"] = std::string(text);
    return dump_ascii(envelope);
  }
  json value = json::parse(text, nullptr, false);
  if (value.is_discarded()) {
    envelope["refused"] = "the command answered with text that is not JSON";
    return dump_ascii(envelope);
  }
  envelope[kind == AnswerKind::Ok ? "ok" : "error"] = std::move(value);
  return dump_ascii(envelope);
}

std::expected<std::string, std::string> event_delivery_script(std::string_view event,
                                                              std::string_view payload_json) {
  json payload = json::parse(payload_json, nullptr, false);
  if (payload.is_discarded()) return std::unexpected(std::string("event payload is not JSON"));
  return "window.__TOLVIK__ && window.__TOLVIK__.__deliver(" + dump_ascii(json(std::string(event))) +
         ", " + dump_ascii(payload) + ");";
}

}  // namespace tolvik::shell
