// The driver's loopback HTTP mode: the built pages, the same calls as the
// request lines (POST /call/WINDOW/COMMAND with the arguments as the body),
// page events (POST /emit/WINDOW/EVENT with the payload as the body), and the
// core's events as server-sent events (GET /events?window=WINDOW). Requests
// are read without holding a thread, each within a deadline, so slow or idle
// clients cannot keep others waiting.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "commands/dispatch.hpp"
#include "commands/managed.hpp"

namespace tolvik::call {

struct HttpOptions {
  std::string host;  // must be a loopback address
  std::uint16_t port = 0;
  std::filesystem::path ui_dir;
};

// One open event stream. `wake` is called, under no lock of the stream's,
// whenever the queue gained frames or the stream was closed.
struct Subscriber {
  std::string window;
  std::function<void()> wake;
  std::mutex mutex;
  std::deque<std::string> queue;
  std::size_t queued_bytes = 0;
  bool closed = false;  // the page stopped reading: the stream ends
};

// The core's events, to every open stream of the window they go to. Made
// before the dispatcher, as the events of its managed state; with no stream
// open an event goes nowhere.
class Broadcaster final : public commands::EventSink {
 public:
  std::shared_ptr<Subscriber> subscribe(const std::string& window, std::function<void()> wake) {
    auto s = std::make_shared<Subscriber>();
    s->window = window;
    s->wake = std::move(wake);
    std::lock_guard lock(mutex_);
    subscribers_.push_back(s);
    return s;
  }
  void unsubscribe(const std::shared_ptr<Subscriber>& s) {
    std::lock_guard lock(mutex_);
    subscribers_.remove(s);
  }
  void emit_all(model::events::Event event, const std::string& payload_json) override {
    send("", std::string(model::events::name_of(event)), payload_json);
  }
  void emit_to(const std::string& window, model::events::Event event, const std::string& payload_json) override {
    send(window, std::string(model::events::name_of(event)), payload_json);
  }
  // A page's event, under the name the page gave it, to every window.
  void forward_page_event(const std::string& event, const std::string& payload_json) { send("", event, payload_json); }

 private:
  void send(const std::string& window, const std::string& event, const std::string& payload_json);
  std::mutex mutex_;
  std::list<std::shared_ptr<Subscriber>> subscribers_;
};

// Serves until the process ends, streaming `events`. Returns an error text
// when it cannot bind.
std::string serve_http(const HttpOptions& options, commands::Dispatcher& dispatcher, Broadcaster& events);

// Whether `host` names this machine's loopback interface.
bool is_loopback(const std::string& host);

}  // namespace tolvik::call
