// Folders and files that hold the person's records are theirs alone: made
// readable by their owner only, whatever the umask.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <system_error>

namespace tolvik::shared {

inline constexpr mode_t kPrivateFolderMode = 0700;
inline constexpr mode_t kPrivateFileMode = 0600;

// Creates `dir` and each missing parent with mode 0700. Folders that already
// exist keep the mode the person gave them. A part of the path that exists
// and is not a folder fails with ENOTDIR.
std::error_code create_private_directories(const std::filesystem::path& dir);

// Creates `file` empty with mode 0600 when nothing lies at that path; an
// existing file is left as it is.
std::error_code create_private_file(const std::filesystem::path& file);

}  // namespace tolvik::shared
