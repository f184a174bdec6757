/*
 * Implements the gestures' panel work by running every call on the main thread through on_main
 * with the stored hand-over; each method blocks until the main thread answers. Only a registered
 * panel counts as visible. The frontmost application is read in the same main-thread step as the
 * show or the visibility check, so nothing else can run between them.
 */
#include "platform/hotkey/handed_panel.hpp"

namespace tolvik::platform::hotkey {

using capture_panel::on_main;

std::expected<bool, std::string> HandedPanel::is_visible() {
  return on_main<bool>(hand_over_, [&]() -> std::expected<bool, std::string> { return visible(); });
}

std::expected<void, std::string> HandedPanel::hide() {
  return on_main<void>(hand_over_, [&]() -> std::expected<void, std::string> {
    capture_panel::hide(panel_);
    return {};
  });
}

std::expected<std::optional<Pid>, std::string> HandedPanel::note_frontmost_and_show() {
  return on_main<std::optional<Pid>>(hand_over_, [&]() -> std::expected<std::optional<Pid>, std::string> {
    const auto pid = frontmost_.frontmost_pid();  // before the panel comes up
    // When the show fails, the noted pid is dropped and only the show's text comes back.
    if (auto shown = capture_panel::show(panel_, event_time_); !shown) return std::unexpected(shown.error());
    return pid;
  });
}

std::expected<PanelState, std::string> HandedPanel::state() {
  return on_main<PanelState>(hand_over_, [&]() -> std::expected<PanelState, std::string> {
    PanelState state{visible(), std::nullopt};
    // The frontmost application is asked only for a hidden panel; a visible one gives {true,
    // nullopt}.
    if (!state.visible) state.frontmost = frontmost_.frontmost_pid();
    return state;
  });
}

std::expected<void, std::string> HandedPanel::show() {
  // Both show paths pass the stored event_time, so the panel asks for the keyboard with the time
  // of the gesture's last key.
  return on_main<void>(hand_over_, [&] { return capture_panel::show(panel_, event_time_); });
}

}  // namespace tolvik::platform::hotkey
