#include "shared/error/app_error.hpp"

namespace tolvik::shared::error {

AppError AppError::from(const std::error_code& error) { return io(error.message()); }

AppError AppError::from_errno(int errno_value) { return from(std::error_code(errno_value, std::generic_category())); }

nlohmann::ordered_json to_json(const AppError& error) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["code"] = std::string(to_wire(error.code));
  out["message"] = error.message;
  out["retryable"] = error.retryable;
  return out;
}

void to_json(nlohmann::ordered_json& out, const AppError& error) { out = to_json(error); }

void to_json(nlohmann::ordered_json& out, ErrorCode code) { out = std::string(to_wire(code)); }

}  // namespace tolvik::shared::error
