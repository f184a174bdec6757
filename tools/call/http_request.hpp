// One HTTP/1.1 request as the driver's loopback mode reads it: the head's
// limits and the one way a body's length is given (Content-Length).
#pragma once

#include <cstddef>
#include <expected>
#include <map>
#include <string>
#include <string_view>

namespace tolvik::call {

inline constexpr std::size_t kMaxHeadBytes = 64u << 10;  // request line and header fields
inline constexpr std::size_t kMaxBodyBytes = 64u << 20;

struct Request {
  std::string method;
  std::string target;
  std::map<std::string, std::string> headers;  // lower-case names
  std::size_t body_length = 0;
  bool keep_alive = true;
  std::string body;
};

// The answer a request gets when its head cannot be served; the connection
// closes after it.
struct HeadRefusal {
  int status;
  std::string reason;
  std::string text;
};

// ASCII letters in lower case, as header names and media types compare.
std::string ascii_lower(std::string text);

// Reads the head (the bytes before the blank line, without it).
std::expected<Request, HeadRefusal> read_head(std::string_view head);

// The refusal of a head that grew past kMaxHeadBytes without ending.
HeadRefusal head_too_large();

}  // namespace tolvik::call
