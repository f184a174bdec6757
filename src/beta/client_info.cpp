/*
 * Gathers what this copy of the application runs as: its version, the operating system named in
 * /etc/os-release, and the architecture it was compiled for. It also serialises that record to
 * JSON. The file is read through a FileReader, so a test can supply its own text. os_version
 * parses that text line by line and falls back to fixed text rather than failing. The same file
 * supplies the description of BetaClientInfo for the command catalogue.
 */
#include "beta/client_info.hpp"

#include "beta/app_version.hpp"

#include <glib.h>

#include <fstream>
#include <sstream>
#include <string_view>

namespace tolvik::beta {

void to_json(nlohmann::ordered_json& j, const BetaClientInfo& info) {
  j = nlohmann::ordered_json::object();
  j["appVersion"] = info.app_version;
  j["osVersion"] = info.os_version;
  j["arch"] = info.arch;
}

std::optional<std::string> read_whole_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing or unreadable file answers nullopt, which os_version turns into "unknown".
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

namespace {
std::string_view trim(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// The value of KEY= in an os-release file, unquoted.
std::optional<std::string> os_release_value(std::string_view text, std::string_view key) {
  std::size_t pos = 0;
  // Using <= lets an empty text still be scanned once. The loop ends through the break when no
  // newline follows the last line.
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    // Requiring '=' right after the key keeps NAME from matching a line such as NAME_X=1.
    if (line.starts_with(key) && line.size() > key.size() && line[key.size()] == '=') {
      std::string_view value = line.substr(key.size() + 1);
      // Quotes are stripped only when both ends carry the same one: "12" in double quotes gives
      // 12, while a double quote at one end and a single quote at the other is kept as it stands.
      if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
      return std::string(value);
    }
    if (end == std::string_view::npos) break;
    pos = end + 1;
  }
  return std::nullopt;
}
}  // namespace

std::string os_version(const FileReader& read) {
  auto text = read("/etc/os-release");
  if (!text) return "unknown";
  // Text that is not valid UTF-8 is not parsed at all.
  if (!g_utf8_validate(text->data(), static_cast<gssize>(text->size()), nullptr)) return "unknown";
  auto field = [&](std::string_view key) {
    auto value = os_release_value(*text, key);
    // A missing key and a blank value both become empty, and the checks below treat them alike.
    return value ? std::string(trim(*value)) : std::string();
  };
  const std::string name = field("NAME");
  const std::string version = field("VERSION_ID");
  if (version.empty()) return name.empty() ? "unknown" : name;
  // The file's own default when it names no system.
  return (name.empty() ? std::string("Linux") : name) + " " + version;
}

std::string build_arch() {
#if defined(__aarch64__)
  return "aarch64";
#elif defined(__x86_64__)
  return "x86_64";
#else
  return "unknown";
#endif
}

BetaClientInfo client_info(const FileReader& read) { return {std::string(app_version()), os_version(read), build_arch()}; }

namespace {
using model::desc::FieldDesc;
using model::desc::TypeDesc;
// These keys match the ones to_json writes above, so the catalogue describes the form actually
// sent.
constexpr FieldDesc kFields[] = {
    {"appVersion", model::desc::kString, false, ""},
    {"osVersion", model::desc::kString, false, ""},
    {"arch", model::desc::kString, false,
     " `aarch64` or `x86_64`, read from the running binary rather than guessed\n"
     " from a browser user agent, which would describe the webview and not the Mac."},
};
constexpr TypeDesc kTypes[] = {
    {"BetaClientInfo",
     " What this copy of the app is running as, shown at the top of the diagnostics\n"
     " page so a report can be matched to a build and a machine.",
     TypeDesc::Shape::Record, kFields, {}, {}},
};
}  // namespace

std::span<const model::desc::TypeDesc> beta_types() { return kTypes; }

}  // namespace tolvik::beta
