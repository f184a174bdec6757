// Catalogue descriptions of AppError and ErrorCode, in the same form as the
// record model's (model/descriptions.hpp).
#pragma once

#include <span>

#include "model/descriptions.hpp"

namespace tolvik::commands {

// AppError, then ErrorCode.
std::span<const model::desc::TypeDesc> error_types();

}  // namespace tolvik::commands
