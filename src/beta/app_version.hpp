// The version this build of the application carries.
#pragma once

#include <string_view>

namespace tolvik::beta {

// Kept in a file of its own so a test build of the application can be linked
// with another version and nothing else changed.
std::string_view app_version();

}  // namespace tolvik::beta
