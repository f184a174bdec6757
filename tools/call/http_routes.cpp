#include "http_routes.hpp"

#include <sstream>

#include "commands/json_decode.hpp"
#include "http_server.hpp"
#include "model/json_write.hpp"
#include "requests.hpp"
#include "page_files/asset_response.hpp"

namespace tolvik::call {
namespace {

// Splits "/a/b/c?x" into its decoded path segments.
std::vector<std::string> segments(const std::string& target) {
  std::string path = target.substr(0, target.find('?'));
  std::vector<std::string> out;
  std::size_t pos = 1;
  while (pos <= path.size()) {
    auto next = path.find('/', pos);
    std::string seg = path.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
    out.push_back(page_files::percent_decode(seg).value_or(seg));
    if (next == std::string::npos) break;
    pos = next + 1;
  }
  return out;
}

std::string query_value(const std::string& target, const std::string& key) {
  auto q = target.find('?');
  if (q == std::string::npos) return {};
  std::istringstream parts(target.substr(q + 1));
  std::string part;
  while (std::getline(parts, part, '&')) {
    auto eq = part.find('=');
    if (part.substr(0, eq) == key)
      return eq == std::string::npos ? "" : page_files::percent_decode(part.substr(eq + 1)).value_or("");
  }
  return {};
}

bool allowed_window(const std::string& window) {
  return window == commands::kMainWindow || window == commands::kCaptureWindow;
}

// Calls and page events carry JSON, said so by their content type; a form
// or a plain-text body, which any web page may send without asking, is not
// one of them.
bool is_json_body(const Request& request) {
  auto it = request.headers.find("content-type");
  if (it == request.headers.end()) return false;
  std::string type = ascii_lower(it->second.substr(0, it->second.find(';')));
  type.erase(type.find_last_not_of(" \t") + 1);
  return type == "application/json";
}

std::string header_value(const Request& request, const std::string& name) {
  auto it = request.headers.find(name);
  return it == request.headers.end() ? std::string() : it->second;
}

Response text(int status, std::string reason, std::string body, bool close = false) {
  return Response{status, std::move(reason), "text/plain", std::move(body), {}, close};
}

// The pages, answered as the application's own page scheme answers them
// (router paths fall back to index.html; nothing outside the folder).
Response page_file(const Routes& routes, const std::string& target) {
  auto file = page_files::respond_to_asset_request(routes.pages, target.substr(0, target.find('?')), routes.page_policy);
  return Response{file.status, file.reason, file.mime, std::move(file.body), std::move(file.headers), false};
}

}  // namespace

std::string response_head(const Response& response) {
  std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + response.reason +
                     "\r\nContent-Type: " + response.type + "\r\nContent-Length: " +
                     std::to_string(response.body.size()) +
                     "\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n";
  for (const auto& [name, value] : response.headers) head += name + ": " + value + "\r\n";
  if (response.close) head += "Connection: close\r\n";
  return head + "\r\n";
}

std::optional<Response> refuse_sender(const Request& request, const std::string& host_suffix) {
  const std::string host = header_value(request, "host");
  if (host != "127.0.0.1" + host_suffix && host != "localhost" + host_suffix && host != "[::1]" + host_suffix)
    return text(421, "Misdirected Request", "wrong host", true);
  // A request sent by a page of another site names that site; only our
  // own pages may reach the core.
  if (auto origin = request.headers.find("origin"); origin != request.headers.end() && origin->second != "http://" + host)
    return text(403, "Forbidden", "cross-origin request", true);
  return std::nullopt;
}

std::optional<std::string> event_stream_window(const Request& request) {
  if (request.method != "GET") return std::nullopt;
  auto segs = segments(request.target);
  if (segs.size() != 1 || segs[0] != "events") return std::nullopt;
  return query_value(request.target, "window");
}

Response answer(const Request& request, const Routes& routes) {
  auto segs = segments(request.target);
  const bool call = request.method == "POST" && segs.size() == 3 && segs[0] == "call";
  const bool emit = request.method == "POST" && segs.size() == 3 && segs[0] == "emit" && allowed_window(segs[1]);
  if ((call || emit) && !is_json_body(request))
    return text(415, "Unsupported Media Type", "a body of type application/json", true);
  if (call) {
    auto outcome = routes.dispatcher.call_text(segs[1], segs[2],
                                               request.body.empty() ? std::string_view("{}") : request.body);
    return Response{200, "OK", "application/json", answer_text(outcome), {}, false};
  }
  if (emit) {
    auto payload = commands::decode_json(request.body.empty() ? std::string_view("null") : request.body);
    if (!payload) return text(400, "Bad Request", "event payload " + commands::decode_failure_reason(payload.error()));
    // A page's event goes to every window, as in the application.
    routes.events.forward_page_event(segs[2], model::dump_json(*payload));
    return text(204, "No Content", "");
  }
  if (request.method == "GET" || request.method == "HEAD") return page_file(routes, request.target);
  return text(405, "Method Not Allowed", "method not allowed");
}

}  // namespace tolvik::call
