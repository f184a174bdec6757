// Where attachment files lie: *data*/attachments/*folder id*/*file name*, and
// how outside paths are taken apart.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvik::attachment {

inline constexpr std::string_view kAttachmentsDirName = "attachments";

// *data*/attachments.
std::filesystem::path attachments_dir(const std::filesystem::path& data_dir);
// *data*/attachments/*rel_path*: the one road from a stored relative path to its file.
std::filesystem::path stored_file(const std::filesystem::path& data_dir, std::string_view rel_path);

// A fresh "att_" identifier naming the folder of one copied file; never the
// row's own identifier.
std::string new_folder_id();
// *folder id*/*file name*, as stored with the row.
std::string rel_path_of(std::string_view folder_id, std::string_view file_name);

// A path's components for comparison: repeated and trailing separators and
// "." components do not count, ".." does. An absolute path begins with "/".
std::vector<std::string> components(std::string_view path);
// The components joined again, one text per distinct path.
std::string comparison_key(std::string_view path);

// The final component of `path`, unless there is none, it is "." or "..",
// or it is not valid UTF-8.
std::optional<std::string> file_name_of(std::string_view path);

// The path as text for a person or another program: invalid UTF-8 replaced.
std::string display_text(const std::filesystem::path& path);

}  // namespace tolvik::attachment
