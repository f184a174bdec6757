// Which application bundle a person has to tick in the system's input
// monitoring list: none when this program is its own bundle, else the
// nearest ancestor process that runs from one.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace tolvik::platform::hotkey {

// What the walk needs from the process table.
struct ProcessTable {
  std::function<std::optional<std::string>()> own_executable;
  // "ppid=" gives the parent id as text, "comm=" the command path; none when
  // the process or the field cannot be read.
  std::function<std::optional<std::string>(unsigned pid, const std::string& field)> field;
  unsigned own_pid = 0;
};

// The process table of this machine, read from /proc.
ProcessTable system_process_table();

std::optional<std::string> permission_target(const ProcessTable& table = system_process_table());

}  // namespace tolvik::platform::hotkey
