// Test support for the start-up tests: a desktop integration that writes
// what it is asked into the same log as the console lines, and a console
// capture.
#pragma once

#include <condition_variable>
#include <expected>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "startup/platform_hooks.hpp"

namespace tolvik::app::testing {

// Every console line ("out: ..." / "err: ...") and hook call, in order.
class Log {
 public:
  Log();
  ~Log();
  void add(std::string entry);
  std::vector<std::string> entries();

 private:
  std::mutex mutex_;
  std::vector<std::string> entries_;
};

class FakeDesktop final : public startup::DesktopIntegration {
 public:
  explicit FakeDesktop(Log& log) : log_(log) {}

  std::expected<void, std::string> panel_result;  // what init_capture_panel answers
  platform::hotkey::HotkeyStatus first = platform::hotkey::HotkeyStatus::NeedsPermission;
  // Runs inside spawn_keyboard_watcher, before it returns.
  std::function<void(startup::HotkeyGate&)> while_spawning;

  std::expected<void, std::string> init_capture_panel() override;
  platform::hotkey::HotkeyStatus spawn_keyboard_watcher(std::shared_ptr<startup::HotkeyGate> reports) override;
  void spawn_selection_watcher() override;
  void offer_dropped_files(std::vector<std::string> paths) override;

  // Waits (up to 10 s) until `count` drops were offered; gives them.
  std::vector<std::vector<std::string>> wait_for_offers(std::size_t count);
  std::vector<std::vector<std::string>> offers();

 private:
  Log& log_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::vector<std::string>> offers_;
};

}  // namespace tolvik::app::testing
