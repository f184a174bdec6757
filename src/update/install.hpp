// Putting a verified program in place of the running one.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace tolvik::update {

// Writes `bytes` to a new file in the folder of `target`, with the target's
// permission bits, flushes it to disk, then renames it over `target` in one
// step. The file at `target` is untouched on every failure, and nothing is
// left behind.
std::expected<void, std::string> install_beside(const std::filesystem::path& target, std::string_view bytes);

// The file this process was started from. A file renamed over it since still
// counts: the path is where the program lives, not the replaced copy.
std::expected<std::filesystem::path, std::string> running_executable();

}  // namespace tolvik::update
