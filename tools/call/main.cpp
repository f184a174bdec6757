// tolvik-call: the core and its dispatcher without a display, for tests and
// scripting.
//
//   tolvik-call --catalogue
//   tolvik-call --data-dir DIR                      requests on standard input
//   tolvik-call --data-dir DIR --http HOST:PORT --ui DIR
#include <charconv>
#include <iostream>
#include <string>
#include <string_view>

#include "commands/catalogue.hpp"
#include "commands/dispatch.hpp"
#include "http_server.hpp"
#include "startup/core_start.hpp"
#include "requests.hpp"

namespace {

int usage() {
  std::cerr << "usage: tolvik-call --catalogue\n"
               "       tolvik-call --data-dir DIR [--http HOST:PORT --ui DIR]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tolvik;
  // Requests and answers go through the C++ streams alone (each answer is
  // flushed with its line); kept in step with C's stdio, reading a request
  // line cost about as much as dispatching a small command.
  std::ios::sync_with_stdio(false);
  std::string data_dir, http, ui_dir;
  bool catalogue = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--catalogue") {
      catalogue = true;
    } else if (arg == "--data-dir" && i + 1 < argc) {
      data_dir = argv[++i];
    } else if (arg == "--http" && i + 1 < argc) {
      http = argv[++i];
    } else if (arg == "--ui" && i + 1 < argc) {
      ui_dir = argv[++i];
    } else {
      return usage();
    }
  }
  if (catalogue) {
    std::cout << commands::build_catalogue().dump(2) << "\n";
    return 0;
  }
  if (data_dir.empty()) return usage();

  call::HttpOptions http_options;
  if (!http.empty()) {
    auto colon = http.rfind(':');
    if (colon == std::string::npos || ui_dir.empty()) return usage();
    http_options.host = http.substr(0, colon);
    if (http_options.host.size() > 2 && http_options.host.front() == '[' && http_options.host.back() == ']')
      http_options.host = http_options.host.substr(1, http_options.host.size() - 2);
    std::string_view port = std::string_view(http).substr(colon + 1);
    auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), http_options.port);
    if (ec != std::errc() || end != port.data() + port.size()) return usage();
    http_options.ui_dir = ui_dir;
    if (!call::is_loopback(http_options.host)) {
      std::cerr << "the HTTP mode binds loopback addresses only, not " << http_options.host << "\n";
      return 2;
    }
  }

  auto core = startup::start_core(db::FixedAppDirs(data_dir));
  if (!core) {
    std::cerr << core.error() << "\n";
    return 1;
  }
  // Without a desktop, files are not handed to other programs: the opener
  // only records what it was asked to open.
  (*core)->opener = std::make_unique<attachment::RecordingOpener>();
  call::Broadcaster events;
  commands::Managed managed = (*core)->managed();
  managed.events = &events;
  commands::Dispatcher dispatcher(managed);

  if (!http.empty()) {
    std::string failure = call::serve_http(http_options, dispatcher, events);
    std::cerr << failure << "\n";
    return 1;
  }

  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.empty()) continue;
    call::write_answer(std::cout, call::run_request_line(dispatcher, line));
    std::cout << std::endl;
  }
  return 0;
}
