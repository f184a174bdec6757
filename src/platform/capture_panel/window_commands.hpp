// The bodies of the panel's window commands, over the main-thread hand-over.
// Every failure is an "internal" error with the operation's or the
// hand-over's text.
#pragma once

#include <expected>

#include "model/events.hpp"
#include "shared/error/app_error.hpp"
#include "platform/capture_panel/hand_over.hpp"
#include "platform/capture_panel/operations.hpp"
#include "platform/selection/emitted.hpp"

namespace tolvik::platform::capture_panel {

// Shows the panel, then emits the capture-shown event.
std::expected<void, shared::error::AppError> show_capture_window(const HandOver& hand_over, const PanelContext& ctx,
                                                                 model::events::EventSink& events);

// Forgets the sent selections first, then hides the panel.
std::expected<void, shared::error::AppError> hide_capture_window(const HandOver& hand_over, const PanelContext& ctx,
                                                                 selection::EmittedSelections& emitted);

std::expected<void, shared::error::AppError> resize_capture_window(const HandOver& hand_over, const PanelContext& ctx,
                                                                   double width, double height);

}  // namespace tolvik::platform::capture_panel
