#include "http_request.hpp"

#include <algorithm>

namespace tolvik::call {
namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

HeadRefusal bad_request(std::string text) { return {400, "Bad Request", std::move(text)}; }

// A field name is a token: no space before its colon and none inside, no
// folded line. A name read loosely ("Transfer-Encoding : chunked") would be
// a different field to whatever sits between the page and the driver.
bool is_token(std::string_view name) {
  constexpr std::string_view kMarks = "!#$%&'*+-.^_`|~";
  return !name.empty() && std::ranges::all_of(name, [&](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           kMarks.find(c) != std::string_view::npos;
  });
}

// Digits only, no sign and no spaces inside: anything else could be read
// differently by whatever sits between the page and the driver.
std::expected<std::size_t, HeadRefusal> content_length(std::string_view text) {
  if (text.empty() || text.size() > 19 || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; }))
    return std::unexpected(bad_request("a Content-Length of digits"));
  std::size_t length = 0;
  for (char c : text) length = length * 10 + static_cast<std::size_t>(c - '0');
  return length;
}

}  // namespace

std::string ascii_lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
  });
  return text;
}

HeadRefusal head_too_large() {
  return {431, "Request Header Fields Too Large",
          "a request head of at most " + std::to_string(kMaxHeadBytes >> 10) + " KiB"};
}

std::expected<Request, HeadRefusal> read_head(std::string_view head) {
  if (head.size() > kMaxHeadBytes) return std::unexpected(head_too_large());
  Request request;
  std::size_t line_end = head.find("\r\n");
  std::string_view first = head.substr(0, line_end);
  auto space = first.find(' ');
  auto last_space = first.rfind(' ');
  if (space == std::string_view::npos || last_space == space) return std::unexpected(bad_request("a request line"));
  request.method = std::string(first.substr(0, space));
  request.target = std::string(trim(first.substr(space + 1, last_space - space - 1)));
  const std::string_view version = first.substr(last_space + 1);
  if (request.method.empty() || request.target.empty() || !version.starts_with("HTTP/1."))
    return std::unexpected(bad_request("a request line"));

  std::string_view rest = line_end == std::string_view::npos ? std::string_view() : head.substr(line_end + 2);
  bool has_length = false;
  while (!rest.empty()) {
    auto end = rest.find("\r\n");
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
    auto colon = line.find(':');
    if (colon == std::string_view::npos || !is_token(line.substr(0, colon)))
      return std::unexpected(bad_request("header fields"));
    std::string name = ascii_lower(std::string(line.substr(0, colon)));
    std::string value(trim(line.substr(colon + 1)));
    // Which host a request names must not depend on which line is read.
    if (name == "host" && request.headers.contains(name)) return std::unexpected(bad_request("one Host"));
    if (name == "content-length") {
      auto length = content_length(value);
      if (!length) return std::unexpected(length.error());
      if (has_length && *length != request.body_length)
        return std::unexpected(bad_request("one Content-Length"));
      has_length = true;
      request.body_length = *length;
    }
    request.headers[name] = std::move(value);
  }
  // A body in chunks has no length to check before it is read.
  if (request.headers.contains("transfer-encoding"))
    return std::unexpected(HeadRefusal{411, "Length Required", "a body with a Content-Length, not in chunks"});
  if (request.body_length > kMaxBodyBytes)
    return std::unexpected(HeadRefusal{413, "Content Too Large",
                                       "a body of at most " + std::to_string(kMaxBodyBytes >> 20) + " MiB"});
  const std::string connection = ascii_lower(request.headers["connection"]);
  request.keep_alive = version == "HTTP/1.1" ? connection.find("close") == std::string::npos
                                             : connection.find("keep-alive") != std::string::npos;
  return request;
}

}  // namespace tolvik::call
