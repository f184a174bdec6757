#include "http_server.hpp"

#include <asio.hpp>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <functional>
#include <iostream>
#include <list>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "commands/json_decode.hpp"
#include "requests.hpp"
#include "shell/asset_response.hpp"
#include "shell/directory_assets.hpp"

namespace tolvik::call {

namespace {

using asio::ip::tcp;

// Workers serving connections, and connections that may wait for one. An
// event stream learns that its page has gone only at its next keep-alive, so
// the pool leaves room for the streams of pages opened and closed meanwhile.
constexpr std::size_t kConnectionWorkers = 64;
constexpr std::size_t kWaitingConnections = 64;

struct Request {
  std::string method;
  std::string target;
  std::map<std::string, std::string> headers;  // lower-case names
  std::string body;
};

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// How long a connection may sit between requests before its worker is
// given to another; the browser opens a new one when it needs it.
constexpr int kIdleMillis = 10000;

// Waits until the socket has bytes to read; false after kIdleMillis.
bool readable(tcp::socket& socket) {
  pollfd ready{socket.native_handle(), POLLIN, 0};
  return poll(&ready, 1, kIdleMillis) > 0;
}

// Reads one request; false at end of stream, on a malformed one, or when
// none begins within the idle limit.
bool read_request(tcp::socket& socket, asio::streambuf& buffer, Request& request) {
  asio::error_code ec;
  while (std::string_view(static_cast<const char*>(buffer.data().data()), buffer.size()).find("\r\n\r\n") ==
         std::string_view::npos) {
    if (buffer.size() > (64u << 10) || !readable(socket)) return false;
    asio::read(socket, buffer, asio::transfer_at_least(1), ec);
    if (ec) return false;
  }
  std::istream in(&buffer);
  std::string line;
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::istringstream first(line);
  std::string version;
  first >> request.method >> request.target >> version;
  if (request.method.empty() || request.target.empty()) return false;
  while (std::getline(in, line) && line != "\r" && !line.empty()) {
    if (line.back() == '\r') line.pop_back();
    auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(' '));
    request.headers[lower(line.substr(0, colon))] = value;
  }
  std::size_t length = 0;
  if (auto it = request.headers.find("content-length"); it != request.headers.end()) {
    try {
      length = std::stoul(it->second);
    } catch (...) {
      return false;
    }
  }
  if (length > (64u << 20)) return false;
  while (buffer.size() < length) {
    if (!readable(socket)) return false;
    asio::read(socket, buffer, asio::transfer_at_least(1), ec);
    if (ec) return false;
  }
  request.body.resize(length);
  in.read(request.body.data(), static_cast<std::streamsize>(length));
  return true;
}

void write_response(tcp::socket& socket, int status, const std::string& reason, const std::string& type,
                    const std::string& body) {
  std::string head = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Type: " + type +
                     "\r\nContent-Length: " + std::to_string(body.size()) +
                     "\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n\r\n";
  asio::error_code ec;
  std::array<asio::const_buffer, 2> parts{asio::buffer(head), asio::buffer(body)};
  asio::write(socket, parts, ec);
}

// Splits "/a/b/c?x" into its decoded path segments.
std::vector<std::string> segments(const std::string& target) {
  std::string path = target.substr(0, target.find('?'));
  std::vector<std::string> out;
  std::size_t pos = 1;
  while (pos <= path.size()) {
    auto next = path.find('/', pos);
    std::string seg = path.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
    out.push_back(shell::percent_decode(seg).value_or(seg));
    if (next == std::string::npos) break;
    pos = next + 1;
  }
  return out;
}

std::string query_value(const std::string& target, const std::string& key) {
  auto q = target.find('?');
  if (q == std::string::npos) return {};
  std::string query = target.substr(q + 1);
  std::istringstream parts(query);
  std::string part;
  while (std::getline(parts, part, '&')) {
    auto eq = part.find('=');
    if (part.substr(0, eq) == key) return eq == std::string::npos ? "" : shell::percent_decode(part.substr(eq + 1)).value_or("");
  }
  return {};
}

bool allowed_window(const std::string& window) {
  return window == commands::kMainWindow || window == commands::kCaptureWindow;
}

void stream_events(tcp::socket& socket, Broadcaster& events, const std::string& window) {
  std::string head =
      "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-store\r\nConnection: keep-alive\r\n\r\n"
      ": connected\n\n";
  // Subscribed before the page hears it is connected, so an event sent the
  // moment it hears so is not lost.
  auto sub = events.subscribe(window);
  asio::error_code ec;
  asio::write(socket, asio::buffer(head), ec);
  while (!ec) {
    std::string frame;
    {
      std::unique_lock lock(sub->mutex);
      // Wake now and then to find out whether the page went away.
      sub->wake.wait_for(lock, std::chrono::seconds(15), [&] { return !sub->queue.empty(); });
      if (sub->queue.empty()) {
        frame = ": keep-alive\n\n";
      } else {
        frame = std::move(sub->queue.front());
        sub->queue.pop_front();
      }
    }
    asio::write(socket, asio::buffer(frame), ec);
  }
  events.unsubscribe(sub);
}

// The pages, answered as the application's own page scheme answers them
// (router paths fall back to index.html; nothing outside the folder).
void serve_file(tcp::socket& socket, const shell::AssetSource& pages, const std::string& target) {
  auto answer = shell::respond_to_asset_request(pages, target.substr(0, target.find('?')), "");
  write_response(socket, answer.status, answer.reason, answer.mime, answer.body);
}

// Calls and page events carry JSON, said so by their content type; a form
// or a plain-text body, which any web page may send without asking, is not
// one of them.
bool is_json_body(const Request& request) {
  auto it = request.headers.find("content-type");
  if (it == request.headers.end()) return false;
  std::string type = lower(it->second.substr(0, it->second.find(';')));
  type.erase(type.find_last_not_of(" \t") + 1);
  return type == "application/json";
}

void handle_connection(tcp::socket socket, commands::Dispatcher& dispatcher, Broadcaster& events,
                       const shell::AssetSource& pages, const std::string& expected_host_suffix,
                       std::atomic<int>& streams) {
  asio::streambuf buffer;
  while (true) {
    Request request;
    if (!read_request(socket, buffer, request)) return;
    // Refuse requests addressed to another host name (a rebinding page).
    const std::string host = request.headers["host"];
    if (host != "127.0.0.1" + expected_host_suffix && host != "localhost" + expected_host_suffix &&
        host != "[::1]" + expected_host_suffix) {
      write_response(socket, 421, "Misdirected Request", "text/plain", "wrong host");
      return;
    }
    // A request sent by a page of another site names that site; only our
    // own pages may reach the core.
    if (auto origin = request.headers.find("origin");
        origin != request.headers.end() && origin->second != "http://" + host) {
      write_response(socket, 403, "Forbidden", "text/plain", "cross-origin request");
      return;
    }
    auto segs = segments(request.target);
    const bool call = request.method == "POST" && segs.size() == 3 && segs[0] == "call";
    const bool emit = request.method == "POST" && segs.size() == 3 && segs[0] == "emit" && allowed_window(segs[1]);
    if ((call || emit) && !is_json_body(request)) {
      write_response(socket, 415, "Unsupported Media Type", "text/plain", "a body of type application/json");
      return;
    }
    if (call) {
      auto outcome = dispatcher.call_text(segs[1], segs[2], request.body.empty() ? std::string_view("{}") : request.body);
      write_response(socket, 200, "OK", "application/json", answer_text(outcome));
    } else if (emit) {
      auto payload = commands::decode_json(request.body.empty() ? std::string_view("null") : request.body);
      if (!payload) {
        write_response(socket, 400, "Bad Request", "text/plain",
                       "event payload " + commands::decode_failure_reason(payload.error()));
        continue;
      }
      // A page's event goes to every window, as in the application.
      events.emit_all(segs[2], model::dump_json(*payload));
      write_response(socket, 204, "No Content", "text/plain", "");
    } else if (request.method == "GET" && segs.size() == 1 && segs[0] == "events") {
      std::string window = query_value(request.target, "window");
      if (!allowed_window(window)) {
        write_response(socket, 400, "Bad Request", "text/plain", "unknown window");
        return;
      }
      // A stream holds its worker for as long as the page is open; half the
      // pool stays free for calls.
      if (streams.fetch_add(1) >= static_cast<int>(kConnectionWorkers / 2)) {
        streams.fetch_sub(1);
        write_response(socket, 503, "Service Unavailable", "text/plain", "too many event streams");
        return;
      }
      stream_events(socket, events, window);
      streams.fetch_sub(1);
      return;
    } else if (request.method == "GET" || request.method == "HEAD") {
      serve_file(socket, pages, request.target);
    } else {
      write_response(socket, 405, "Method Not Allowed", "text/plain", "method not allowed");
    }
  }
}

// A fixed set of workers serving accepted connections in turn. Connections
// beyond what the queue holds are closed at once rather than piling up.
class ConnectionPool {
 public:
  explicit ConnectionPool(std::function<void(tcp::socket)> serve) : serve_(std::move(serve)) {
    for (std::size_t i = 0; i < kConnectionWorkers; ++i) workers_.emplace_back([this] { work(); });
  }
  void offer(tcp::socket socket) {
    std::lock_guard lock(mutex_);
    if (waiting_.size() >= kWaitingConnections) return;  // the socket closes as it goes
    waiting_.push_back(std::move(socket));
    wake_.notify_one();
  }

 private:
  void work() {
    while (true) {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return !waiting_.empty(); });
      tcp::socket socket = std::move(waiting_.front());
      waiting_.pop_front();
      lock.unlock();
      serve_(std::move(socket));
    }
  }
  std::function<void(tcp::socket)> serve_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<tcp::socket> waiting_;
  std::vector<std::thread> workers_;
};

}  // namespace

bool is_loopback(const std::string& host) {
  asio::error_code ec;
  auto address = asio::ip::make_address(host, ec);
  return !ec && address.is_loopback();
}

void Broadcaster::send(const std::string& window, const std::string& event, const std::string& payload_json) {
  auto payload = commands::decode_json(payload_json);
  commands::OrderedJson message{{"event", event}, {"payload", payload ? std::move(*payload) : nullptr}};
  std::string frame = "data: " + model::dump_json(message) + "\n\n";
  std::lock_guard lock(mutex_);
  for (auto& s : subscribers_) {
    if (!window.empty() && s->window != window) continue;
    std::lock_guard slock(s->mutex);
    s->queue.push_back(frame);
    s->wake.notify_one();
  }
}

std::string serve_http(const HttpOptions& options, commands::Dispatcher& dispatcher, Broadcaster& events) {
  if (!is_loopback(options.host)) return "the HTTP mode binds loopback addresses only, not " + options.host;
  asio::io_context io;
  asio::error_code ec;
  tcp::endpoint endpoint(asio::ip::make_address(options.host), options.port);
  tcp::acceptor acceptor(io);
  acceptor.open(endpoint.protocol(), ec);
  if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) return "could not listen on " + options.host + ":" + std::to_string(options.port) + ": " + ec.message();

  static const shell::DirectoryAssetSource pages(options.ui_dir);
  const auto port = acceptor.local_endpoint().port();
  std::cout << "[tolvik] serving on http://" << options.host << ":" << port << "/" << std::endl;
  const std::string host_suffix = ":" + std::to_string(port);
  static std::atomic<int> streams{0};
  static ConnectionPool pool([&dispatcher, &events, host_suffix](tcp::socket socket) {
    handle_connection(std::move(socket), dispatcher, events, pages, host_suffix, streams);
  });
  while (true) {
    tcp::socket socket(io);
    acceptor.accept(socket, ec);
    if (ec) continue;
    pool.offer(std::move(socket));
  }
}

}  // namespace tolvik::call
