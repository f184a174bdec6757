// The driver's loopback HTTP mode: the built pages, the same calls as the
// request lines (POST /call/WINDOW/COMMAND with the arguments as the body),
// page events (POST /emit/WINDOW/EVENT with the payload as the body), and the
// core's events as server-sent events (GET /events?window=WINDOW).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "commands/dispatch.hpp"
#include "commands/managed.hpp"

namespace tolvik::call {

struct HttpOptions {
  std::string host;  // must be a loopback address
  std::uint16_t port = 0;
  std::filesystem::path ui_dir;
};

// Serves until the process ends. Returns an error text when it cannot bind.
// `sink` is set to the server's event broadcaster before serving starts.
std::string serve_http(const HttpOptions& options, commands::Dispatcher& dispatcher, commands::EventSink*& sink);

// Whether `host` names this machine's loopback interface.
bool is_loopback(const std::string& host);

}  // namespace tolvik::call
