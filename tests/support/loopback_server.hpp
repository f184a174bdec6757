// A small HTTP server on 127.0.0.1 for the updater's tests: fixed answers by
// path ("{base}" in a body stands for the server's own address), served one connection at a time on its own thread. It answers at
// most `max_requests` requests, gives up waiting after a few seconds, and
// stops by itself when destroyed.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tolvik::testing {

struct CannedAnswer {
  CannedAnswer(int status = 200, std::string body = {}, bool send_length = true,
               std::optional<std::size_t> cut_after = std::nullopt,
               std::string content_type = "application/octet-stream", std::string headers = {})
      : status(status), body(std::move(body)), send_length(send_length), cut_after(cut_after),
        content_type(std::move(content_type)), headers(std::move(headers)) {}

  int status = 200;
  std::string body;
  bool send_length = true;                 // Content-Length header, else the close ends the body
  std::optional<std::size_t> cut_after;    // send only this many body bytes, then close
  std::string content_type = "application/octet-stream";
  std::string headers;                     // more header lines, each ending in "\r\n"
};

// A redirect to `location`.
inline CannedAnswer redirect_to(std::string location) {
  return {302, {}, true, std::nullopt, "text/plain", "Location: " + location + "\r\n"};
}

class LoopbackServer {
 public:
  explicit LoopbackServer(std::map<std::string, CannedAnswer> answers, int max_requests = 16,
                          std::chrono::seconds lifetime = std::chrono::seconds(20));
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  std::uint16_t port() const { return port_; }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<std::string> paths_asked() const;

 private:
  void serve();

  std::map<std::string, CannedAnswer> answers_;
  int max_requests_;
  std::chrono::seconds lifetime_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> asked_;
  std::thread thread_;
};

// A port on 127.0.0.1 that nothing listens on.
std::uint16_t closed_port();

}  // namespace tolvik::testing
