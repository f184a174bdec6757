// A one-request HTTP client for tests of the driver's loopback mode.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tolvik::testing {

struct HttpReply {
  int status = 0;
  std::string head;
  std::string body;
};

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// `headers` are sent besides Host, Connection and Content-Length; by default
// the body is said to be JSON, as the pages send it.
HttpReply http_request(std::uint16_t port, const std::string& method, const std::string& target,
                       const std::string& body = "", const std::string& host = "",
                       const HttpHeaders& headers = {{"Content-Type", "application/json"}});

}  // namespace tolvik::testing
