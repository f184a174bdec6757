#include "shell/answer.hpp"

#include <nlohmann/json.hpp>

#include "shell/ascii_json.hpp"

namespace tolvik::shell {
namespace {

using json = nlohmann::ordered_json;  // keys keep the order they were written in

// ASCII-only output with invalid UTF-8 replaced: safe to embed in a script.
std::string dump_ascii(const json& value) {
  return value.dump(-1, ' ', true, json::error_handler_t::replace);
}

}  // namespace

std::string answer_envelope(AnswerKind kind, std::string_view text) {
  if (kind == AnswerKind::Refused) {
    json envelope = json::object();
    envelope["refused"] = std::string(text);
    return dump_ascii(envelope);
  }
  // Checked and copied in one pass: a large answer is read once.
  const std::string_view key = envelope_head(kind);
  std::string envelope;
  envelope.reserve(key.size() + ascii_json_size_bound(text) + 1);
  envelope += key;
  if (!append_ascii_json(envelope, text)) {
    return dump_ascii(json{{"refused", kNotJsonText}});
  }
  envelope += kEnvelopeEnd;
  return envelope;
}

std::string_view envelope_head(AnswerKind kind) { return kind == AnswerKind::Ok ? R"({"ok":)" : R"({"error":)"; }

std::string held_envelope(std::string_view address) {
  return dump_ascii(json{{"held", std::string(address)}});
}

std::expected<std::string, std::string> event_delivery_script(std::string_view event,
                                                              std::string_view payload_json) {
  json payload = json::parse(payload_json, nullptr, false);
  if (payload.is_discarded()) return std::unexpected(std::string("event payload is not JSON"));
  return "window.__TOLVIK__ && window.__TOLVIK__.__deliver(" + dump_ascii(json(std::string(event))) +
         ", " + dump_ascii(payload) + ");";
}

}  // namespace tolvik::shell
