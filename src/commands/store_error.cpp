/*
 * Maps store errors to the single AppError the page receives. The code follows which alternative
 * the error holds, and the message is the store's own text. Retryable is set only for SQLite busy
 * or locked failures.
 */
#include "commands/store_error.hpp"

#include <sqlite3.h>

#include <variant>

namespace tolvik::commands {

using shared::error::AppError;
using shared::error::ErrorCode;

bool is_busy_or_locked(const db::DbError& error) {
  if (error.conversion) return false;
  // The primary code is the low byte of the extended one; fall back to the
  // plain code for errors built without an extended code.
  const int full = error.extended_code != 0 ? error.extended_code : error.code;
  // For example, an extended code of 5 | (2 << 8) masks to 5, which is SQLITE_BUSY.
  const int primary = full & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

namespace {
ErrorCode code_of(const store::StoreError& error) {
  struct Visitor {
    ErrorCode operator()(const store::StoreError::NotFound&) const { return ErrorCode::NotFound; }
    ErrorCode operator()(const store::StoreError::WrongPrefix&) const { return ErrorCode::InvalidInput; }
    ErrorCode operator()(const store::StoreError::NotAllowed&) const { return ErrorCode::InvalidInput; }
    ErrorCode operator()(const logic::TimeError&) const { return ErrorCode::InvalidInput; }
    ErrorCode operator()(const db::DbError&) const { return ErrorCode::Db; }
    ErrorCode operator()(const store::UnreadableValue&) const { return ErrorCode::DataCorrupted; }
  };
  return std::visit(Visitor{}, error.value());
}
}  // namespace

AppError to_app_error(store::StoreError error) {
  AppError out;
  out.code = code_of(error);
  out.message = error.message();
  // retryable is assigned only when the error holds a DbError; every other kind keeps AppError's
  // default.
  if (const auto* db_error = error.get<db::DbError>()) out.retryable = is_busy_or_locked(*db_error);
  return out;
}

}  // namespace tolvik::commands
