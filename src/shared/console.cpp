#include "shared/console.hpp"

#include <cstdio>
#include <mutex>

namespace tolvik::shared::console {

namespace {
std::mutex g_mutex;
Sink g_sink;

void write(int stream, std::string_view text) {
  std::string line = "[tolvik] ";
  line += text;
  std::lock_guard lock(g_mutex);
  if (g_sink) {
    g_sink(stream, line);
    return;
  }
  line += '\n';
  FILE* out = stream == 1 ? stdout : stderr;
  std::fwrite(line.data(), 1, line.size(), out);
  std::fflush(out);
}
}  // namespace

void info(std::string_view text) { write(1, text); }
void error(std::string_view text) { write(2, text); }

void set_sink(Sink sink) {
  std::lock_guard lock(g_mutex);
  g_sink = std::move(sink);
}

}  // namespace tolvik::shared::console
