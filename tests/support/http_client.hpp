// A one-request HTTP client for tests of the driver's loopback mode.
#pragma once

#include <cstdint>
#include <string>

namespace tolvik::testing {

struct HttpReply {
  int status = 0;
  std::string head;
  std::string body;
};

HttpReply http_request(std::uint16_t port, const std::string& method, const std::string& target,
                       const std::string& body = "", const std::string& host = "");

}  // namespace tolvik::testing
