// The messages the built-in page script posts to the "tolvik" handler: a JSON
// text with a "kind" and string fields. The window label is not among them;
// the shell knows which view a message came from.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <variant>

namespace tolvik::shell {

struct InvokeMessage {
  std::string command;
  std::string args_json;  // exactly as the page serialised it
};

struct EmitMessage {
  std::string event;
  std::string payload_json;  // checked JSON, re-serialised
};

// The shell's own calls, answered without the command callback.
enum class ShellAction { OpenUrl, RevealFile, Restart, StartDragging };

struct ShellMessage {
  ShellAction action;
  std::string argument;  // the URL or path; empty for the others
};

using BridgeMessage = std::variant<InvokeMessage, EmitMessage, ShellMessage>;

// Reads one posted message. The error is a plain text for the page.
std::expected<BridgeMessage, std::string> parse_bridge_message(std::string_view text);

}  // namespace tolvik::shell
