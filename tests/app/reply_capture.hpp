// Test support for the bridge tests: a reply target that keeps the envelope
// it is given, a wait for it on the main context, and a library to call.
#pragma once

#include <glib.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/app_support.hpp"
#include "app/setup.hpp"
#include "shell/reply.hpp"
#include "support/temp_dir.hpp"

namespace tolvik::app::testing {

struct Envelope {
  std::optional<std::string> text;
};

class Target final : public shell::ReplyTarget {
 public:
  explicit Target(std::shared_ptr<Envelope> into) : into_(std::move(into)) {}
  void deliver(std::string envelope) override { into_->text = std::move(envelope); }

 private:
  std::shared_ptr<Envelope> into_;
};

// Turns the main context until the reply arrived (at most ten seconds);
// gives it parsed, or null when none came.
inline nlohmann::json wait(const std::shared_ptr<Envelope>& envelope) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!envelope->text && std::chrono::steady_clock::now() < until) g_main_context_iteration(nullptr, FALSE);
  return envelope->text ? nlohmann::json::parse(*envelope->text) : nlohmann::json();
}

// The application's state over a new library in a temporary folder.
struct TempLibrary {
  tolvik::testing::TempDir dir;
  Log log;
  FakeDesktop desktop{log};
  AppState state;
  bool set_up() { return app::set_up(state, db::FixedAppDirs(dir / "data"), desktop).has_value(); }
};

}  // namespace tolvik::app::testing
