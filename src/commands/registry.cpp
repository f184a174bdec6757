/*
 * Small helpers behind the command table: turning argument names into wire keys, permission and
 * refusal text, lookup by name and the per-window check. Lookup walks the table in order and
 * returns the first entry whose name matches, or null when none does.
 */
#include "commands/registry.hpp"

#include <cctype>

namespace tolvik::commands {

Outcome Outcome::error(const AppError& e) { return {Kind::Error, model::dump_json(shared::error::to_json(e)), {}}; }

std::string camel_case(std::string_view snake) {
  std::string out;
  bool upper = false;
  for (char c : snake) {
    if (c == '_') {
      upper = true;
      continue;
    }
    // Each underscore is dropped and raises the next character, so "project_id" becomes
    // "projectId"; a trailing underscore simply vanishes.
    out.push_back(upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c);
    upper = false;
  }
  return out;
}

std::string permission_name(std::string_view command, bool allow) {
  std::string out = allow ? "allow-" : "deny-";
  for (char c : command) out.push_back(c == '_' ? '-' : c);
  return out;
}

std::string refusal_for_arg(std::string_view key, std::string_view command, std::string_view reason) {
  std::string out = "invalid args `";
  out += key;
  out += "` for command `";
  out += command;
  out += "`: ";
  out += reason;
  return out;
}

const CommandEntry* find_command(std::string_view name) {
  for (const auto& entry : command_table())
    if (entry.name == name) return &entry;
  return nullptr;
}

bool window_may_call(std::string_view window, const CommandEntry& entry) {
  if (window == kMainWindow) return (entry.windows & kMain) != 0;
  if (window == kCaptureWindow) return (entry.windows & kCapture) != 0;
  // Any window label other than the two known ones is refused, whatever bits the entry carries.
  return false;
}

}  // namespace tolvik::commands
