// Copying an outside file into a fresh folder of its own, as a stream: the
// file is never held in memory whole, and its size is the number of bytes
// that went through.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <system_error>

namespace tolvik::attachment {

struct CopyFailure {
  enum class Stage {
    Read,          // the source cannot be opened or read
    CreateFolder,  // the destination folder cannot be made
    Write,         // the copy cannot be created or written
  };
  Stage stage;
  std::error_code error;
};

// Copies `source` to *folder*/*name*, creating `folder` with any missing
// parents (new folders 0700, the copy 0600, whatever the umask). The source is opened and its first bytes read before anything is
// created, so a source that cannot be read leaves nothing behind; a read that
// fails later removes the partial copy and its folder again. A failed write
// leaves what was written. Answers the number of bytes copied.
std::expected<std::uint64_t, CopyFailure> copy_into_folder(const std::filesystem::path& source,
                                                           const std::filesystem::path& folder,
                                                           const std::string& name);

}  // namespace tolvik::attachment
