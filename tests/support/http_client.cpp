#include "support/http_client.hpp"

#include <asio.hpp>

namespace tolvik::testing {

HttpReply http_request(std::uint16_t port, const std::string& method, const std::string& target,
                       const std::string& body, const std::string& host, const HttpHeaders& headers) {
  HttpReply reply;
  asio::io_context io;
  asio::ip::tcp::socket socket(io);
  asio::error_code ec;
  socket.connect({asio::ip::make_address("127.0.0.1"), port}, ec);
  // A refused or failed connection returns the empty reply, so a status of 0 tells the test that
  // nothing answered.
  if (ec) return reply;
  std::string request = method + " " + target + " HTTP/1.1\r\nHost: " +
                        (host.empty() ? "127.0.0.1:" + std::to_string(port) : host) + "\r\n";
  for (const auto& [name, value] : headers) request += name + ": " + value + "\r\n";
  request += "Connection: close\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  asio::write(socket, asio::buffer(request), ec);
  std::string raw;
  char buf[4096];
  while (true) {
    std::size_t n = socket.read_some(asio::buffer(buf), ec);
    raw.append(buf, n);
    if (ec) break;
    // Stop once the whole body announced by Content-Length is in.
    auto head_end = raw.find("\r\n\r\n");
    if (head_end == std::string::npos) continue;
    auto cl = raw.find("Content-Length: ");
    if (cl == std::string::npos || cl > head_end) continue;
    // 16 is the length of "Content-Length: ". The match is case-sensitive, so a header spelled any
    // other way leaves the loop reading until the server closes.
    std::size_t length = std::stoul(raw.substr(cl + 16));
    // For example, if the head ends at offset 40 and the length is 5, the loop stops once 40 + 4 +
    // 5 = 49 bytes are in.
    if (raw.size() >= head_end + 4 + length) break;
  }
  auto space = raw.find(' ');
  if (space == std::string::npos) return reply;
  // The three characters after the first space are the status code, so "HTTP/1.1 404 X" gives 404.
  reply.status = std::stoi(raw.substr(space + 1, 3));
  auto head_end = raw.find("\r\n\r\n");
  reply.head = raw.substr(0, head_end);
  if (head_end != std::string::npos) reply.body = raw.substr(head_end + 4);
  return reply;
}

}  // namespace tolvik::testing
