// What this copy of the application runs as, for the diagnostics page.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "model/descriptions.hpp"

namespace tolvik::beta {

struct BetaClientInfo {
  std::string app_version;
  std::string os_version;
  std::string arch;

  bool operator==(const BetaClientInfo&) const = default;
};

void to_json(nlohmann::ordered_json& j, const BetaClientInfo& info);

// Reads a whole file, or none when it cannot be read.
using FileReader = std::function<std::optional<std::string>(const std::string& path)>;
std::optional<std::string> read_whole_file(const std::string& path);

// The operating system's name and version from /etc/os-release: NAME and
// VERSION_ID, trimmed, joined by a space ("Debian GNU/Linux 12"); the name
// alone without a version, "Linux" before a version without a name;
// "unknown" when the file cannot be read, is not UTF-8 or has neither.
// Never fails.
std::string os_version(const FileReader& read = read_whole_file);

// The architecture the running build was made for.
std::string build_arch();

BetaClientInfo client_info(const FileReader& read = read_whole_file);

std::span<const model::desc::TypeDesc> beta_types();

}  // namespace tolvik::beta
