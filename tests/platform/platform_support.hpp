// Shared by the platform tests: an event sink that keeps what was emitted.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "commands/managed.hpp"

namespace tolvik::testing {

struct RecordedEvents final : commands::EventSink {
  std::vector<std::pair<std::string, std::string>> all;  // event, payload JSON
  void emit_all(model::events::Event event, const std::string& payload) override {
    all.emplace_back(model::events::name_of(event), payload);
  }
  void emit_to(const std::string& window, model::events::Event event, const std::string& payload) override {
    all.emplace_back(window + ":" + std::string(model::events::name_of(event)), payload);
  }
  std::vector<std::string> payloads_of(const std::string& event) const {
    std::vector<std::string> out;
    for (const auto& [e, p] : all) {
      if (e == event) out.push_back(p);
    }
    return out;
  }
};

}  // namespace tolvik::testing
