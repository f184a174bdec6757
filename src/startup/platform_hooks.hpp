// What start-up asks of the desktop integration: the capture panel, the
// keyboard and selection watchers, and the files dropped on the panel. The
// application plugs the real ones in; without them, NoDesktop stands in.
#pragma once

#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "startup/hotkey_gate.hpp"
#include "platform/hotkey/status.hpp"

namespace tolvik::startup {

class DesktopIntegration {
 public:
  virtual ~DesktopIntegration() = default;

  // Builds the capture panel. The error text begins
  // "could not build the capture panel: ".
  virtual std::expected<void, std::string> init_capture_panel() = 0;

  // Starts the keyboard watcher and gives its first status. Later reports go
  // to `reports`, which may be used before this returns.
  virtual platform::hotkey::HotkeyStatus spawn_keyboard_watcher(std::shared_ptr<HotkeyGate> reports) = 0;

  virtual void spawn_selection_watcher() = 0;

  // Runs on a drop thread of its own: builds the capture files for paths
  // dropped on the capture panel and offers them to its page.
  virtual void offer_dropped_files(std::vector<std::string> paths) = 0;
};

// No panel and no watchers: the keyboard needs a permission nothing asks for.
class NoDesktop final : public DesktopIntegration {
 public:
  std::expected<void, std::string> init_capture_panel() override { return {}; }
  platform::hotkey::HotkeyStatus spawn_keyboard_watcher(std::shared_ptr<HotkeyGate>) override {
    return platform::hotkey::HotkeyStatus::NeedsPermission;
  }
  void spawn_selection_watcher() override {}
  void offer_dropped_files(std::vector<std::string>) override {}
};

}  // namespace tolvik::startup
