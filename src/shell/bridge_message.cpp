#include "shell/bridge_message.hpp"

#include <nlohmann/json.hpp>

namespace tolvik::shell {
namespace {

using json = nlohmann::ordered_json;  // keys keep the order they were written in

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

}  // namespace

std::expected<BridgeMessage, std::string> parse_bridge_message(std::string_view text) {
  json message = json::parse(text, nullptr, false);
  if (message.is_discarded() || !message.is_object()) {
    return std::unexpected(std::string("malformed bridge message"));
  }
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
    json value = json::parse(*payload, nullptr, false);
    if (value.is_discarded()) return std::unexpected(std::string("event payload is not JSON"));
    return EmitMessage{std::move(*event), value.dump()};
  }
  if (*kind == "shell") return parse_shell(message);
  return std::unexpected("unknown bridge message kind: " + *kind);
}

}  // namespace tolvik::shell
