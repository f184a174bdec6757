#include "http_server.hpp"

#include <asio.hpp>

#include <array>
#include <atomic>
#include <chrono>
#include <iostream>

#include "commands/json_decode.hpp"
#include "http_request.hpp"
#include "http_routes.hpp"
#include "startup/page_policy.hpp"
#include "model/json_write.hpp"
#include "page_files/directory_assets.hpp"

namespace tolvik::call {

namespace {

using asio::ip::tcp;
using namespace std::chrono_literals;

// A kept-alive connection with no next request within kIdleTime is closed;
// the browser opens a new one when it needs it. A request has kHeadTime from
// its first byte to the end of its head and kBodyTime more for its body, and
// an answer kWriteTime to be taken; past either the connection ends.
constexpr auto kIdleTime = 5s;
constexpr auto kHeadTime = 10s;
constexpr auto kBodyTime = 10s;
constexpr auto kWriteTime = 30s;
// After a refusal, what the client still sends is read for a moment, so the
// refusal is not lost to a reset.
constexpr auto kLingerTime = 1s;
constexpr auto kStreamKeepAlive = 15s;

// Connections beyond kMaxConnections are closed as they come. Calls and page
// files are answered by kRequestWorkers threads, as they may wait for the
// database; the reading and writing never do.
constexpr std::size_t kMaxConnections = 512;
constexpr std::size_t kRequestWorkers = 16;
constexpr int kMaxStreams = 32;
// Events queued for a stream whose page reads none; past this the stream ends.
constexpr std::size_t kMaxQueuedEventBytes = 16u << 20;

struct Server {
  Routes routes;
  asio::thread_pool workers{kRequestWorkers};
  std::atomic<std::size_t> connections{0};
  int streams = 0;  // touched on the I/O thread only
};

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(tcp::socket socket, Server& server)
      : socket_(std::move(socket)), timer_(socket_.get_executor()), server_(server) {
    ++server_.connections;
  }
  ~Connection() {
    if (stream_) server_.routes.events.unsubscribe(stream_);
    --server_.connections;
  }

  void start() { next_request(); }

 private:
  enum class Phase { Idle, Head, Body, Answering, Writing, Lingering, Streaming, Closed };

  // Starts the phase's deadline; an earlier one no longer counts.
  void arm(Phase phase, std::chrono::steady_clock::duration limit) {
    phase_ = phase;
    const unsigned generation = ++generation_;
    timer_.expires_after(limit);
    timer_.async_wait([self = shared_from_this(), generation](asio::error_code ec) {
      if (!ec && generation == self->generation_) self->expired();
    });
  }
  void disarm(Phase phase) {
    phase_ = phase;
    ++generation_;
    timer_.cancel();
  }

  void expired() {
    switch (phase_) {
      case Phase::Head:
      case Phase::Body: {
        asio::error_code ec;
        socket_.cancel(ec);  // the read in progress
        return refuse(HeadRefusal{408, "Request Timeout", "a request sent within its time"});
      }
      case Phase::Streaming:
        return keep_stream_alive();
      default:
        return close();
    }
  }

  void close() {
    phase_ = Phase::Closed;
    ++generation_;
    asio::error_code ec;
    timer_.cancel();
    socket_.close(ec);
  }

  void next_request() {
    if (!buffer_.empty()) {  // the next request came with the last one
      arm(Phase::Head, kHeadTime);
      return continue_head();
    }
    arm(Phase::Idle, kIdleTime);
    read_more();
  }

  // One read at a time: a read cancelled at a deadline may still be on its
  // way back when the next is wanted.
  void read_more() {
    if (reading_) return;
    reading_ = true;
    socket_.async_read_some(asio::buffer(chunk_), [self = shared_from_this()](asio::error_code ec, std::size_t n) {
      self->reading_ = false;
      self->received(ec, n);
    });
  }

  void received(asio::error_code ec, std::size_t n) {
    if (phase_ == Phase::Lingering) {
      if (ec && ec != asio::error::operation_aborted) close();
      else read_more();
      return;
    }
    if (phase_ != Phase::Idle && phase_ != Phase::Head && phase_ != Phase::Body) return;
    if (ec) return close();
    if (phase_ == Phase::Idle) arm(Phase::Head, kHeadTime);  // the request's first bytes
    buffer_.append(chunk_.data(), n);
    if (phase_ == Phase::Head) continue_head();
    else continue_body();
  }

  void continue_head() {
    const std::size_t from = searched_ > 3 ? searched_ - 3 : 0;
    const auto end = buffer_.find("\r\n\r\n", from);
    if (end == std::string::npos) {
      searched_ = buffer_.size();
      if (buffer_.size() > kMaxHeadBytes) return refuse(head_too_large());
      return read_more();
    }
    searched_ = 0;
    auto head = read_head(std::string_view(buffer_).substr(0, end));
    if (!head) return refuse(head.error());
    request_ = std::move(*head);
    buffer_.erase(0, end + 4);
    arm(Phase::Body, kBodyTime);
    continue_body();
  }

  void continue_body() {
    if (buffer_.size() < request_.body_length) return read_more();
    request_.body = buffer_.substr(0, request_.body_length);
    buffer_.erase(0, request_.body_length);
    disarm(Phase::Answering);
    if (auto refusal = refuse_sender(request_, server_.routes.host_suffix)) return respond(std::move(*refusal));
    if (auto window = event_stream_window(request_)) return open_stream(*window);
    // The connection goes back with the answer, so it ends on the I/O thread.
    asio::post(server_.workers, [self = shared_from_this(), request = std::move(request_)]() mutable {
      Response response = answer(request, self->server_.routes);
      if (!request.keep_alive) response.close = true;
      auto executor = self->socket_.get_executor();
      asio::post(executor, [self = std::move(self), response = std::move(response)]() mutable {
        self->respond(std::move(response));
      });
    });
  }

  void refuse(const HeadRefusal& refusal) {
    respond(Response{refusal.status, refusal.reason, "text/plain", refusal.text, {}, true});
  }

  void respond(Response response) {
    arm(Phase::Writing, kWriteTime);
    out_head_ = response_head(response);
    out_body_ = std::move(response.body);
    const bool close_after = response.close;
    std::array<asio::const_buffer, 2> parts{asio::buffer(out_head_), asio::buffer(out_body_)};
    asio::async_write(socket_, parts, [self = shared_from_this(), close_after](asio::error_code ec, std::size_t) {
      if (self->phase_ != Phase::Writing) return;
      if (ec) return self->close();
      if (close_after) return self->linger();
      self->next_request();
    });
  }

  // Ends our side and reads what is still coming, briefly, before closing.
  void linger() {
    asio::error_code ec;
    socket_.shutdown(tcp::socket::shutdown_send, ec);
    buffer_.clear();
    arm(Phase::Lingering, kLingerTime);
    read_more();
  }

  // The rest of the connection carries the window's events.
  void open_stream(const std::string& window) {
    if (window != commands::kMainWindow && window != commands::kCaptureWindow)
      return respond(Response{400, "Bad Request", "text/plain", "unknown window", {}, true});
    if (server_.streams >= kMaxStreams)
      return respond(Response{503, "Service Unavailable", "text/plain", "too many event streams", {}, true});
    ++server_.streams;
    counted_stream_ = true;
    phase_ = Phase::Streaming;
    // Subscribed before the page hears it is connected, so an event sent the
    // moment it hears so is not lost.
    stream_ = server_.routes.events.subscribe(window, [weak = weak_from_this(), executor = socket_.get_executor()] {
      asio::post(executor, [weak] {
        if (auto self = weak.lock()) self->flush_stream();
      });
    });
    stream_out_ =
        "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-store\r\nConnection: "
        "keep-alive\r\n\r\n: connected\n\n";
    write_stream();
    arm(Phase::Streaming, kStreamKeepAlive);
    watch_stream();
  }

  // The page sends nothing more on a stream; its end, or anything, ends it.
  void watch_stream() {
    socket_.async_read_some(asio::buffer(chunk_), [self = shared_from_this()](asio::error_code, std::size_t) {
      self->end_stream();
    });
  }

  void keep_stream_alive() {
    if (!stream_writing_) {
      stream_out_ = ": keep-alive\n\n";
      write_stream();
    }
    arm(Phase::Streaming, kStreamKeepAlive);
  }

  void flush_stream() {
    if (phase_ != Phase::Streaming || stream_writing_) return;
    bool closed = false;
    {
      std::lock_guard lock(stream_->mutex);
      closed = stream_->closed;
      for (auto& frame : stream_->queue) stream_out_ += frame;
      stream_->queue.clear();
      stream_->queued_bytes = 0;
    }
    if (closed) return end_stream();  // unsubscribing takes the broadcaster's lock
    if (!stream_out_.empty()) write_stream();
  }

  void write_stream() {
    stream_writing_ = true;
    asio::async_write(socket_, asio::buffer(stream_out_), [self = shared_from_this()](asio::error_code ec, std::size_t) {
      self->stream_writing_ = false;
      self->stream_out_.clear();
      if (ec) return self->end_stream();
      self->flush_stream();
    });
  }

  void end_stream() {
    if (phase_ != Phase::Streaming) return;
    server_.routes.events.unsubscribe(stream_);
    if (counted_stream_) --server_.streams;
    counted_stream_ = false;
    close();
  }

  tcp::socket socket_;
  asio::steady_timer timer_;
  Server& server_;
  Phase phase_ = Phase::Idle;
  unsigned generation_ = 0;
  bool reading_ = false;
  std::array<char, 16 << 10> chunk_{};
  std::string buffer_;  // bytes received and not yet used
  std::size_t searched_ = 0;
  Request request_;
  std::string out_head_, out_body_;
  std::shared_ptr<Subscriber> stream_;
  bool counted_stream_ = false;
  bool stream_writing_ = false;
  std::string stream_out_;
};

void accept_next(tcp::acceptor& acceptor, asio::steady_timer& retry, Server& server) {
  acceptor.async_accept([&](asio::error_code ec, tcp::socket socket) {
    if (ec) {
      // Out of descriptors, say: try again shortly instead of spinning.
      retry.expires_after(100ms);
      retry.async_wait([&](asio::error_code) { accept_next(acceptor, retry, server); });
      return;
    }
    if (server.connections.load() < kMaxConnections)
      std::make_shared<Connection>(std::move(socket), server)->start();
    accept_next(acceptor, retry, server);
  });
}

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
  std::vector<std::shared_ptr<Subscriber>> woken;
  {
    std::lock_guard lock(mutex_);
    for (auto& s : subscribers_) {
      if (!window.empty() && s->window != window) continue;
      std::lock_guard slock(s->mutex);
      if (s->closed) continue;
      if (s->queued_bytes + frame.size() > kMaxQueuedEventBytes) {
        s->closed = true;
        s->queue.clear();
      } else {
        s->queue.push_back(frame);
        s->queued_bytes += frame.size();
      }
      woken.push_back(s);
    }
  }
  for (auto& s : woken) s->wake();
}

std::string serve_http(const HttpOptions& options, commands::Dispatcher& dispatcher, Broadcaster& events) {
  if (!is_loopback(options.host)) return "the HTTP mode binds loopback addresses only, not " + options.host;
  asio::io_context io(1);
  asio::error_code ec;
  tcp::endpoint endpoint(asio::ip::make_address(options.host), options.port);
  tcp::acceptor acceptor(io);
  acceptor.open(endpoint.protocol(), ec);
  if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) return "could not listen on " + options.host + ":" + std::to_string(options.port) + ": " + ec.message();

  const page_files::DirectoryAssetSource pages(options.ui_dir);
  const auto port = acceptor.local_endpoint().port();
  // The application's policy, and no page of another site may frame ours.
  Server server{Routes{dispatcher, events, pages, ":" + std::to_string(port),
                       startup::page_policy() + "; frame-ancestors 'none'"}};
  std::cout << "[tolvik] serving on http://" << options.host << ":" << port << "/" << std::endl;
  asio::steady_timer retry(io);
  accept_next(acceptor, retry, server);
  io.run();
  return "the HTTP mode stopped";
}

}  // namespace tolvik::call
