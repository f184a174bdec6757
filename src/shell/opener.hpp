// Handing URLs and files to the desktop's default applications.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace tolvik::shell {

// Only http, https and mailto addresses may leave the application; anything
// else (file:, javascript:, custom schemes) is refused.
std::expected<void, std::string> check_openable_url(std::string_view url);

// Opens a checked URL with the default application. Any thread.
std::expected<void, std::string> open_url(std::string_view url);

// Opens a file with the default application for its type. Any thread.
std::expected<void, std::string> open_path(const std::filesystem::path& path);

// Opens the folder that holds an existing file or folder. Any thread.
std::expected<void, std::string> reveal_path(const std::filesystem::path& path);

}  // namespace tolvik::shell
