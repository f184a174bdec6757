// The capture panel on the GTK shell: an undecorated utility window kept
// above the others, off the taskbar. It is not focused by being mapped;
// showing it asks the window manager for the keyboard on behalf of the
// input event behind the show, and hiding it gives the keyboard back to the
// window that had it. Main thread only, like the shell itself.
#pragma once

#include "platform/capture_panel/panel.hpp"
#include "shell/shell.hpp"
#include "shell/window_config.hpp"

namespace tolvik::x11::capture_panel {

using namespace platform::capture_panel;

// "capture", "capture.html", "Tolvik 捕获", 640 × 128, built hidden.
shell::WindowConfig capture_window_config();

// Builds the window; the error is the shell's text.
std::expected<void, std::string> build_capture_window(shell::Shell& shell);

class ShellPanel final : public PanelWindow {
 public:
  explicit ShellPanel(shell::Shell& shell) : shell_(shell) {}

  bool exists() const override { return window() != nullptr; }
  // The shell keeps no separate panel registry: the window is the panel.
  bool registered() const override { return window() != nullptr; }
  std::optional<Point> outer_position() const override;
  std::optional<PixelSize> outer_size() const override;
  void move_to(PixelPoint position) override;
  std::expected<void, std::string> set_inner_size(double width, double height) override;
  bool is_visible() const override;
  void show_and_make_key(EventTime event_time) override;
  // Notes whether the panel has the keyboard, so that hiding gives it back.
  void resign_key_window() override;
  void hide() override;
  // The panel's X window, or 0 before it was first shown.
  unsigned long x_window() const;

 private:
  shell::Window* window() const { return shell_.window(kPanelLabel); }
  void cancel_focus_check();
  static int check_focus(void* self);

  shell::Shell& shell_;
  unsigned long returned_to_ = 0;  // the window that had the keyboard before the panel
  bool give_back_ = false;
  unsigned focus_check_ = 0;  // the GLib source of the pending check
};

class ShellDisplays final : public Displays {
 public:
  explicit ShellDisplays(shell::Shell& shell) : shell_(shell) {}
  std::optional<Point> pointer_position() const override;
  std::optional<Area> display_containing(Point point) const override;
  std::optional<Area> primary_display() const override;
  // The display holding the panel's centre.
  std::optional<Area> display_of_panel() const override;

 private:
  shell::Shell& shell_;
};

}  // namespace tolvik::x11::capture_panel
