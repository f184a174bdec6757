// Putting a verified program in place of the running one.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tolvik::update {

// Writes `bytes` to a new file in the folder of `target` (the staged copy,
// ".NAME.update-XXXXXX"), with the target's permission bits, flushes it to
// disk, then renames it over `target` in one step. The file at `target` is
// untouched on every failure, and nothing is left behind unless the process
// is killed meanwhile. The staged copy is locked while it is written, so
// that a sweep by another process leaves it alone.
std::expected<void, std::string> install_beside(const std::filesystem::path& target, std::string_view bytes);

struct StaleCopies {
  int removed = 0;
  std::vector<std::string> failures;  // one text per copy or folder that could not be dealt with
};

// Removes the staged copies beside `target` that no install is writing any
// more (their process was killed mid-install). `target` itself, copies being
// written now and files that only look like copies are left alone.
StaleCopies remove_stale_staged_copies(const std::filesystem::path& target);

// The file this process was started from. A file renamed over it since still
// counts: the path is where the program lives, not the replaced copy.
std::expected<std::filesystem::path, std::string> running_executable();

}  // namespace tolvik::update
