// Names of region screenshots under the attachments directory: the final
// "region-<ms>.png", and the file the tool writes first, which becomes the
// final one only when a shot was taken.
#pragma once

#include <filesystem>
#include <string>

namespace tolvik::platform::screenshot {

// The page's clock as a whole number of milliseconds, in decimal: the
// fraction dropped, a negative or non-numeric value 0, a value beyond the
// largest 128-bit unsigned number that number.
std::string region_millis(double now_millis);

// "region-<ms>.png".
std::string region_file_name(const std::string& millis);

// The tool's file beside the final one; hidden, and never a final name.
std::filesystem::path partial_file_for(const std::filesystem::path& final_file);

}  // namespace tolvik::platform::screenshot
