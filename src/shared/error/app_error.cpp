#include "shared/error/app_error.hpp"

#include <sqlite3.h>

#include <variant>

namespace tolvik::shared::error {

bool is_busy_or_locked(const db::DbError& error) {
  if (error.conversion) return false;
  // The primary code is the low byte of the extended one; fall back to the
  // plain code for errors built without an extended code.
  const int full = error.extended_code != 0 ? error.extended_code : error.code;
  const int primary = full & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

namespace {
ErrorCode code_of(const store::StoreError& error) {
  struct Visitor {
    ErrorCode operator()(const store::StoreError::NotFound&) const { return ErrorCode::NotFound; }
    ErrorCode operator()(const store::StoreError::WrongPrefix&) const { return ErrorCode::InvalidInput; }
    ErrorCode operator()(const store::StoreError::NotAllowed&) const { return ErrorCode::InvalidInput; }
    ErrorCode operator()(const store::TimeError&) const { return ErrorCode::InvalidInput; }
    ErrorCode operator()(const db::DbError&) const { return ErrorCode::Db; }
    ErrorCode operator()(const store::UnreadableValue&) const { return ErrorCode::DataCorrupted; }
  };
  return std::visit(Visitor{}, error.value());
}
}  // namespace

AppError AppError::from(store::StoreError error) {
  AppError out;
  out.code = code_of(error);
  out.message = error.message();
  if (const auto* db_error = error.get<db::DbError>()) out.retryable = is_busy_or_locked(*db_error);
  return out;
}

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
