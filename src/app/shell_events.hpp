// The core's events, delivered to the pages through the shell. Safe from any
// thread.
#pragma once

#include "commands/managed.hpp"
#include "shell/shell.hpp"

namespace tolvik::app {

class ShellEvents final : public commands::EventSink {
 public:
  explicit ShellEvents(shell::Shell& shell) : shell_(shell) {}
  void emit_all(model::events::Event event, const std::string& payload_json) override {
    shell_.emit_all(std::string(model::events::name_of(event)), payload_json);
  }
  void emit_to(const std::string& window, model::events::Event event, const std::string& payload_json) override {
    shell_.emit_to(window, std::string(model::events::name_of(event)), payload_json);
  }

 private:
  shell::Shell& shell_;
};

}  // namespace tolvik::app
