// The desktop integration on X11 and the GTK shell: the capture panel, the
// keyboard and selection watchers, the dropped files, and the platform side
// of the capture and gesture commands. Made on the main thread once the
// shell exists; the watcher threads share its parts, so they never outlive
// them.
#pragma once

#include <memory>

#include "app/setup.hpp"
#include "commands/platform.hpp"
#include "startup/platform_hooks.hpp"
#include "shell/shell.hpp"

namespace tolvik::app {

class X11Desktop final : public startup::DesktopIntegration, public commands::Platform {
 public:
  // `state` is filled in by the set-up step; nothing here reads it before.
  X11Desktop(shell::Shell& shell, AppState& state);
  ~X11Desktop() override;

  std::expected<void, std::string> init_capture_panel() override;
  platform::hotkey::HotkeyStatus spawn_keyboard_watcher(std::shared_ptr<startup::HotkeyGate> reports) override;
  void spawn_selection_watcher() override;
  void offer_dropped_files(std::vector<std::string> paths) override;

  Result<void> show_capture_window() override;
  Result<void> hide_capture_window() override;
  Result<void> resize_capture_window(double width, double height) override;
  Result<void> focus_main_window() override;
  Result<void> grab_selection() override;
  Result<std::optional<AttachmentFile>> capture_region(std::int64_t now_millis) override;
  Result<std::vector<AttachmentFile>> pick_capture_attachments() override;
  Result<void> open_capture_attachment(const std::string& path) override;
  Result<void> request_hotkey_permission() override;

  struct Parts;

 private:
  shell::Shell& shell_;
  AppState& state_;
  std::shared_ptr<Parts> parts_;
};

}  // namespace tolvik::app
