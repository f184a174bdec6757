// Restarting the running program.
#pragma once

#include <expected>
#include <string>
#include <vector>

namespace tolvik::shell {

// Replaces this process with a fresh run of the same executable and the same
// arguments. Returns only when that fails.
std::expected<void, std::string> restart_process(const std::vector<std::string>& argv);

}  // namespace tolvik::shell
