// The answer of a command whose desktop integration is not built yet.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "shared/error/app_error.hpp"

namespace tolvik::commands {

inline std::unexpected<shared::error::AppError> not_available_yet(std::string_view command) {
  return std::unexpected(shared::error::AppError::internal("not available yet: " + std::string(command)));
}

}  // namespace tolvik::commands
