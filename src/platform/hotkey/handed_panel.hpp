// The gestures' panel work on the main thread, over the panel operations and
// the frontmost application.
#pragma once

#include <functional>

#include "platform/capture_panel/hand_over.hpp"
#include "platform/capture_panel/operations.hpp"
#include "platform/hotkey/gestures.hpp"

namespace tolvik::platform::hotkey {

using capture_panel::HandOver;

class HandedPanel final : public GesturePanel {
 public:
  // `event_time` is the window system's time of the key that completed the
  // gesture; the panel asks for the keyboard with it.
  HandedPanel(HandOver hand_over, capture_panel::PanelContext panel, selection::FrontmostApp& frontmost,
              capture_panel::EventTime event_time = capture_panel::kNoEventTime)
      : hand_over_(std::move(hand_over)), panel_(panel), frontmost_(frontmost), event_time_(event_time) {}

  std::expected<bool, std::string> is_visible() override;
  std::expected<void, std::string> hide() override;
  std::expected<std::optional<Pid>, std::string> note_frontmost_and_show() override;
  std::expected<PanelState, std::string> state() override;
  std::expected<void, std::string> show() override;

 private:
  bool visible() const { return panel_.panel.registered() && panel_.panel.is_visible(); }
  HandOver hand_over_;
  capture_panel::PanelContext panel_;
  selection::FrontmostApp& frontmost_;
  capture_panel::EventTime event_time_;
};

}  // namespace tolvik::platform::hotkey
