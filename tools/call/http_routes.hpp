// What the driver's loopback mode answers to one complete request: the
// checks on who sent it, then calls, page events and the pages.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "commands/dispatch.hpp"
#include "http_request.hpp"
#include "page_files/assets.hpp"

namespace tolvik::call {

class Broadcaster;

struct Response {
  int status = 200;
  std::string reason = "OK";
  std::string type = "text/plain";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  bool close = false;  // the connection ends after it
};

// The head written before a response's body.
std::string response_head(const Response& response);

struct Routes {
  commands::Dispatcher& dispatcher;
  Broadcaster& events;
  const page_files::AssetSource& pages;
  std::string host_suffix;  // ":PORT"
  std::string page_policy;  // sent with every page file
};

// The refusal of a request addressed to another host name (a rebinding
// page) or sent by a page of another origin; none for our own.
std::optional<Response> refuse_sender(const Request& request, const std::string& host_suffix);

// The window of a request for the event stream (GET /events?window=...).
std::optional<std::string> event_stream_window(const Request& request);

// Answers a call, a page event or a page file; may block on the core.
Response answer(const Request& request, const Routes& routes);

}  // namespace tolvik::call
