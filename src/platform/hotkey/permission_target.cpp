/*
 * Names the application bundle whose input-monitoring entry governs this process by walking up its
 * parent processes. system_process_table fills a ProcessTable from /proc: its own executable from
 * /proc/self/exe, parents from each stat file and command paths from each exe link.
 * permission_target reads only through that table, so another table can be passed in. The walk
 * stops at the first ancestor whose path contains ".app/" and returns the path component just
 * before it.
 */
#include "platform/hotkey/permission_target.hpp"

#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tolvik::platform::hotkey {

namespace {

// Any failure to read the link, such as a process that is gone or cannot be read, gives none
// rather than an error.
std::optional<std::string> read_link(const std::string& path) {
  std::error_code ec;
  auto target = std::filesystem::read_symlink(path, ec);
  if (ec) return std::nullopt;
  return target.string();
}

// The parent id from /proc/PID/stat: the field after the parenthesised name.
std::optional<std::string> parent_of(unsigned pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  if (!in) return std::nullopt;
  std::stringstream buf;
  buf << in.rdbuf();
  std::string stat = buf.str();
  // The last ')' is sought because the name in parentheses may itself hold spaces or ')'. Example:
  // "42 (a) b) S 7 ..." gives state "S" and ppid "7".
  auto close = stat.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream rest(stat.substr(close + 1));
  std::string state, ppid;
  rest >> state >> ppid;
  if (ppid.empty()) return std::nullopt;
  return ppid;
}

// Trims trailing newlines and spaces and leading spaces, and allows one '+'. Example: " 123\n"
// gives 123, while "12a", "-3", an empty text and a number too large for unsigned give none.
std::optional<unsigned> parse_pid(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  std::size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  if (start < text.size() && text[start] == '+') ++start;
  if (start == text.size()) return std::nullopt;
  unsigned value = 0;
  auto [end, ec] = std::from_chars(text.data() + start, text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

ProcessTable system_process_table() {
  ProcessTable table;
  table.own_pid = static_cast<unsigned>(getpid());
  table.own_executable = [] { return read_link("/proc/self/exe"); };
  table.field = [](unsigned pid, const std::string& field) -> std::optional<std::string> {
    // Only these two field names are answered; any other gives none.
    if (field == "ppid=") return parent_of(pid);
    if (field == "comm=") return read_link("/proc/" + std::to_string(pid) + "/exe");
    return std::nullopt;
  };
  return table;
}

std::optional<std::string> permission_target(const ProcessTable& table) {
  auto exe = table.own_executable();
  if (!exe) return std::nullopt;
  // A program that runs from inside a bundle is its own entry, so no ancestor is named.
  if (exe->find(".app/Contents/MacOS/") != std::string::npos) return std::nullopt;
  unsigned current = table.own_pid;
  // At most 16 ancestors are examined; a walk that reaches the limit without a bundle gives none.
  for (int step = 0; step < 16; ++step) {
    auto ppid_text = table.field(current, "ppid=");
    if (!ppid_text) return std::nullopt;
    auto ppid = parse_pid(*ppid_text);
    // A parent of 0 or 1 ends the walk with none.
    if (!ppid || *ppid == 0 || *ppid == 1) return std::nullopt;
    current = *ppid;
    auto command = table.field(current, "comm=");
    // An unreadable command path skips this ancestor, but the walk still goes on to its parent.
    if (!command) continue;
    auto bundle = command->find(".app/");
    if (bundle == std::string::npos) continue;
    std::string before = command->substr(0, bundle);
    auto slash = before.rfind('/');
    // Example: "/Apps/Shell.app/Contents/x" gives "before" = "/Apps/Shell" and the name "Shell". A
    // path that starts with ".app/" gives an empty name, and the walk goes on.
    std::string name = slash == std::string::npos ? before : before.substr(slash + 1);
    if (!name.empty()) return name;
  }
  return std::nullopt;
}

}  // namespace tolvik::platform::hotkey
