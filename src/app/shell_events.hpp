// The core's events, delivered to the pages through the shell. Safe from any
// thread.
#pragma once

#include "commands/managed.hpp"
#include "shell/shell.hpp"

namespace tolvik::app {

class ShellEvents final : public commands::EventSink {
 public:
  explicit ShellEvents(shell::Shell& shell) : shell_(shell) {}
  void emit_all(const std::string& event, const std::string& payload_json) override {
    shell_.emit_all(event, payload_json);
  }
  void emit_to(const std::string& window, const std::string& event, const std::string& payload_json) override {
    shell_.emit_to(window, event, payload_json);
  }

 private:
  shell::Shell& shell_;
};

}  // namespace tolvik::app
