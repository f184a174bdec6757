#include "shell/bridge_message.hpp"

#include <nlohmann/json.hpp>

#include "commands/json_decode.hpp"
#include "model/json_write.hpp"

namespace tolvik::shell {
namespace {

// A message is read with the core's bounded decoder: the page is outside
// input, and a value nested without bound would run the main thread out of
// stack wherever it is later copied or written.
using json = commands::Json;

std::expected<std::string, std::string> string_field(const json& message, const char* key) {
  auto it = message.find(key);
  if (it == message.end() || !it->is_string()) {
    return std::unexpected(std::string("malformed bridge message: missing ") + key);
  }
  return it->get<std::string>();
}

std::expected<BridgeMessage, std::string> parse_shell(const json& message) {
  auto action = string_field(message, "action");
  if (!action) return std::unexpected(action.error());
  if (*action == "restart") return ShellMessage{ShellAction::Restart, {}};
  if (*action == "start_dragging") return ShellMessage{ShellAction::StartDragging, {}};
  const char* key = nullptr;
  ShellAction kind{};
  if (*action == "open_url") {
    kind = ShellAction::OpenUrl;
    key = "url";
  } else if (*action == "reveal_file") {
    kind = ShellAction::RevealFile;
    key = "path";
  } else {
    return std::unexpected("unknown shell action: " + *action);
  }
  auto argument = string_field(message, key);
  if (!argument) return std::unexpected(argument.error());
  return ShellMessage{kind, std::move(*argument)};
}

// The payload checked by the bounded decoder, then written again with its
// keys in the page's order (the check bounds the depth that writing takes).
std::expected<std::string, std::string> checked_payload(std::string_view text) {
  auto checked = commands::decode_json(text);
  if (!checked) return std::unexpected("event payload " + commands::decode_failure_reason(checked.error()));
  auto ordered = nlohmann::ordered_json::parse(text, nullptr, false);
  // Numbers past every range parse only in the bounded decoder, as infinities.
  return model::dump_json(ordered.is_discarded() ? nlohmann::ordered_json(*checked) : ordered);
}

}  // namespace

std::expected<BridgeMessage, std::string> parse_bridge_message(std::string_view text) {
  auto decoded = commands::decode_json(text);
  if (!decoded && decoded.error() == commands::JsonDecodeFailure::TooDeep) {
    return std::unexpected("malformed bridge message: " + commands::decode_failure_reason(decoded.error()));
  }
  if (!decoded || !decoded->is_object()) return std::unexpected(std::string("malformed bridge message"));
  const json& message = *decoded;
  auto kind = string_field(message, "kind");
  if (!kind) return std::unexpected(kind.error());

  if (*kind == "invoke") {
    auto command = string_field(message, "cmd");
    if (!command) return std::unexpected(command.error());
    auto args = string_field(message, "args");
    if (!args) return std::unexpected(args.error());
    return InvokeMessage{std::move(*command), std::move(*args)};
  }
  if (*kind == "emit") {
    auto event = string_field(message, "event");
    if (!event) return std::unexpected(event.error());
    if (event->empty()) return std::unexpected(std::string("an event needs a name"));
    auto payload = string_field(message, "payload");
    if (!payload) return std::unexpected(payload.error());
    auto checked = checked_payload(*payload);
    if (!checked) return std::unexpected(checked.error());
    return EmitMessage{std::move(*event), std::move(*checked)};
  }
  if (*kind == "shell") return parse_shell(message);
  return std::unexpected("unknown bridge message kind: " + *kind);
}

}  // namespace tolvik::shell
