// Where the core's events go: to one window or to every window. Payloads are
// JSON texts. The commands, the desktop watchers and the updater all send
// through it, so it sits below all of them.
#pragma once

#include <string>

namespace tolvik::shared {

class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void emit_all(const std::string& event, const std::string& payload_json) = 0;
  virtual void emit_to(const std::string& window, const std::string& event, const std::string& payload_json) = 0;
};

}  // namespace tolvik::shared
