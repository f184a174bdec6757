#include "http_server.hpp"

#include <asio.hpp>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <iostream>
#include <list>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "requests.hpp"
#include "shell/asset_response.hpp"
#include "shell/directory_assets.hpp"

namespace tolvik::call {

namespace {

using asio::ip::tcp;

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

// Reads one request; false at end of stream or on a malformed one.
bool read_request(tcp::socket& socket, asio::streambuf& buffer, Request& request) {
  asio::error_code ec;
  asio::read_until(socket, buffer, "\r\n\r\n", ec);
  if (ec) return false;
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
    asio::read(socket, buffer, asio::transfer_at_least(length - buffer.size()), ec);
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

// One open event stream.
struct Subscriber {
  std::string window;
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::string> queue;
  bool closed = false;
};

class Broadcaster final : public commands::EventSink {
 public:
  std::shared_ptr<Subscriber> subscribe(const std::string& window) {
    auto s = std::make_shared<Subscriber>();
    s->window = window;
    std::lock_guard lock(mutex_);
    subscribers_.push_back(s);
    return s;
  }
  void unsubscribe(const std::shared_ptr<Subscriber>& s) {
    std::lock_guard lock(mutex_);
    subscribers_.remove(s);
  }
  void emit_all(const std::string& event, const std::string& payload_json) override { send("", event, payload_json); }
  void emit_to(const std::string& window, const std::string& event, const std::string& payload_json) override {
    send(window, event, payload_json);
  }

 private:
  void send(const std::string& window, const std::string& event, const std::string& payload_json) {
    auto payload = commands::Json::parse(payload_json, nullptr, false);
    if (payload.is_discarded()) payload = nullptr;
    commands::OrderedJson message{{"event", event}, {"payload", payload}};
    std::string frame = "data: " + model::dump_json(message) + "\n\n";
    std::lock_guard lock(mutex_);
    for (auto& s : subscribers_) {
      if (!window.empty() && s->window != window) continue;
      std::lock_guard slock(s->mutex);
      s->queue.push_back(frame);
      s->wake.notify_one();
    }
  }
  std::mutex mutex_;
  std::list<std::shared_ptr<Subscriber>> subscribers_;
};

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

void handle_connection(tcp::socket socket, commands::Dispatcher& dispatcher, Broadcaster& events,
                       const shell::AssetSource& pages, const std::string& expected_host_suffix) {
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
    auto segs = segments(request.target);
    if (request.method == "POST" && segs.size() == 3 && segs[0] == "call") {
      auto outcome = [&] {
        auto args = commands::Json::parse(request.body.empty() ? std::string("{}") : request.body, nullptr, false);
        if (args.is_discarded()) return commands::Outcome::refused("invalid args for command `" + segs[2] + "`: not valid JSON");
        return dispatcher.call(segs[1], segs[2], std::move(args));
      }();
      write_response(socket, 200, "OK", "application/json", answer_text(outcome));
    } else if (request.method == "POST" && segs.size() == 3 && segs[0] == "emit" && allowed_window(segs[1])) {
      // A page's event goes to every window, as in the application.
      events.emit_all(segs[2], request.body.empty() ? "null" : request.body);
      write_response(socket, 204, "No Content", "text/plain", "");
    } else if (request.method == "GET" && segs.size() == 1 && segs[0] == "events") {
      std::string window = query_value(request.target, "window");
      if (!allowed_window(window)) {
        write_response(socket, 400, "Bad Request", "text/plain", "unknown window");
        return;
      }
      stream_events(socket, events, window);
      return;
    } else if (request.method == "GET" || request.method == "HEAD") {
      serve_file(socket, pages, request.target);
    } else {
      write_response(socket, 405, "Method Not Allowed", "text/plain", "method not allowed");
    }
  }
}

}  // namespace

bool is_loopback(const std::string& host) {
  asio::error_code ec;
  auto address = asio::ip::make_address(host, ec);
  return !ec && address.is_loopback();
}

std::string serve_http(const HttpOptions& options, commands::Dispatcher& dispatcher, commands::EventSink*& sink) {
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

  static Broadcaster events;
  static const shell::DirectoryAssetSource pages(options.ui_dir);
  sink = &events;
  const auto port = acceptor.local_endpoint().port();
  std::cout << "[tolvik] serving on http://" << options.host << ":" << port << "/" << std::endl;
  const std::string host_suffix = ":" + std::to_string(port);
  while (true) {
    tcp::socket socket(io);
    acceptor.accept(socket, ec);
    if (ec) continue;
    std::thread(handle_connection, std::move(socket), std::ref(dispatcher), std::ref(events), std::cref(pages),
                host_suffix)
        .detach();
  }
}

}  // namespace tolvik::call
