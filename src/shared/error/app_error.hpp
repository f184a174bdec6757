// The one error a command answers: a code for programs, a text for the
// person, and whether sending the same request again shortly could succeed.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <system_error>

#include <nlohmann/json.hpp>

namespace tolvik::shared::error {

// Stable: the pages match on these words, so values are only ever appended.
enum class ErrorCode { NotFound, InvalidInput, DataCorrupted, Db, Io, Internal };

// Every code, in declaration order.
inline constexpr std::array kErrorCodes{ErrorCode::NotFound, ErrorCode::InvalidInput, ErrorCode::DataCorrupted,
                                        ErrorCode::Db,       ErrorCode::Io,           ErrorCode::Internal};

// The camelCase word each code travels as.
constexpr std::string_view to_wire(ErrorCode code) {
  switch (code) {
    case ErrorCode::NotFound: return "notFound";
    case ErrorCode::InvalidInput: return "invalidInput";
    case ErrorCode::DataCorrupted: return "dataCorrupted";
    case ErrorCode::Db: return "db";
    case ErrorCode::Io: return "io";
    case ErrorCode::Internal: return "internal";
  }
  return "internal";
}

struct AppError {
  ErrorCode code = ErrorCode::Internal;
  std::string message;
  bool retryable = false;

  // A command's own error: never retryable.
  static AppError make(ErrorCode code, std::string message) { return {code, std::move(message), false}; }
  static AppError not_found(std::string message) { return make(ErrorCode::NotFound, std::move(message)); }
  static AppError invalid_input(std::string message) { return make(ErrorCode::InvalidInput, std::move(message)); }
  static AppError io(std::string message) { return make(ErrorCode::Io, std::move(message)); }
  static AppError internal(std::string message) { return make(ErrorCode::Internal, std::move(message)); }

  // A file error of the operating system: "io" with the system's text.
  static AppError from(const std::error_code& error);
  static AppError from_errno(int errno_value);

  bool operator==(const AppError&) const = default;
};

// What a person or a console line shows: the message alone.
inline const std::string& to_string(const AppError& error) { return error.message; }

// {"code", "message", "retryable"} in that order.
nlohmann::ordered_json to_json(const AppError& error);
void to_json(nlohmann::ordered_json& out, const AppError& error);
void to_json(nlohmann::ordered_json& out, ErrorCode code);

}  // namespace tolvik::shared::error
