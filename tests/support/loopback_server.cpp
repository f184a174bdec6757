/*
 * Serves canned HTTP answers on a loopback port from a background thread, one connection at a
 * time. The constructor binds and listens, then starts serve(). serve() reads each request's path,
 * records it under the mutex for paths_asked(), and sends the answer mapped to that path or a 404.
 * The destructor raises stopping_ and joins the thread before the listening socket is closed.
 */
#include "support/loopback_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace tolvik::testing {
namespace {

int bind_loopback(std::uint16_t* port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port, which getsockname then reads back.
  address.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) throw std::runtime_error("bind");
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  *port = ntohs(address.sin_port);
  return fd;
}

void send_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL makes a client that has gone away produce an error instead of a SIGPIPE. The
    // rest of the answer is then dropped without a report.
    ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// The request line's path, read until the blank line that ends the head.
std::string read_path(int fd) {
  std::string head;
  char buffer[2048];
  // The head is capped at 64 KiB. Each recv waits at most 3 s, so a silent client costs the
  // serving thread three seconds, not forever.
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 3000) <= 0) return {};
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return {};
    head.append(buffer, static_cast<std::size_t>(n));
  }
  auto first = head.find(' ');
  auto second = head.find(' ', first + 1);
  // For "GET /a?b=1 HTTP/1.1" this yields "/a?b=1": the query string stays part of the lookup key.
  if (first == std::string::npos || second == std::string::npos) return {};
  return head.substr(first + 1, second - first - 1);
}

}  // namespace

LoopbackServer::LoopbackServer(std::map<std::string, CannedAnswer> answers, int max_requests,
                               std::chrono::seconds lifetime)
    : answers_(std::move(answers)), max_requests_(max_requests), lifetime_(lifetime) {
  listener_ = bind_loopback(&port_);
  ::listen(listener_, 8);
  // The thread starts last, so serve() sees listener_ and port_ already set.
  thread_ = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer() {
  // serve() checks stopping_ between 100 ms polls, so the join waits at most about that long, plus
  // any request being read.
  stopping_ = true;
  thread_.join();
  ::close(listener_);
}

std::vector<std::string> LoopbackServer::paths_asked() const {
  std::lock_guard lock(mutex_);
  return asked_;
}

void LoopbackServer::serve() {
  const auto deadline = std::chrono::steady_clock::now() + lifetime_;
  // Every accepted connection counts towards max_requests_, including one whose path could not be
  // read. That path is recorded as empty.
  for (int served = 0; served < max_requests_ && !stopping_ && std::chrono::steady_clock::now() < deadline;) {
    pollfd p{listener_, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    ++served;
    std::string path = read_path(client);
    {
      std::lock_guard lock(mutex_);
      asked_.push_back(path);
    }
    auto it = answers_.find(path);
    CannedAnswer answer = it != answers_.end() ? it->second : CannedAnswer{404, "not here"};
    for (auto at = answer.body.find("{base}"); at != std::string::npos; at = answer.body.find("{base}"))
      answer.body.replace(at, 6, base());
    std::string head = "HTTP/1.1 " + std::to_string(answer.status) + " X\r\nConnection: close\r\n";
    // A 204 gets no Content-Type, no Content-Length and no body.
    if (answer.status != 204) head += "Content-Type: " + answer.content_type + "\r\n";
    if (answer.send_length && answer.status != 204)
      head += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
    head += answer.headers + "\r\n";
    send_all(client, head);
    std::string_view body = answer.body;
    // Content-Length still gives the full size, so the client sees the connection end short of the
    // promised body.
    if (answer.cut_after) body = body.substr(0, *answer.cut_after);
    if (answer.status != 204) send_all(client, body);
    ::shutdown(client, SHUT_WR);
    ::close(client);
  }
}

std::uint16_t closed_port() {
  std::uint16_t port = 0;
  int fd = bind_loopback(&port);
  ::close(fd);  // bound and released without listening: connections are refused
  return port;
}

}  // namespace tolvik::testing
