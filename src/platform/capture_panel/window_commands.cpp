/*
 * Runs the panel's show, hide and resize operations as commands. Each operation goes to the main
 * thread through on_main over the hand-over, and any text failure, from the operation or from the
 * hand-over, becomes an internal AppError through as_command. Showing emits the capture-shown
 * event only after the show has succeeded. Hiding clears the record of emitted selections before
 * anything is handed to the main thread.
 */
#include "platform/capture_panel/window_commands.hpp"

namespace tolvik::platform::capture_panel {

using shared::error::AppError;

namespace {
// Moves the failure text into AppError::internal; a success passes through as an empty value, so
// every command shares one error shape.
std::expected<void, AppError> as_command(std::expected<void, std::string> result) {
  if (!result) return std::unexpected(AppError::internal(std::move(result.error())));
  return {};
}
}  // namespace

std::expected<void, AppError> show_capture_window(const HandOver& hand_over, const PanelContext& ctx,
                                                  model::events::EventSink& events) {
  auto shown = on_main<void>(hand_over, [&] { return show(ctx); });
  // A failed show returns here, before emit_all, so the pages never hear of a panel that did not
  // come up.
  if (!shown) return as_command(std::move(shown));
  events.emit_all(model::events::Event::CaptureShown, "null");
  return {};
}

std::expected<void, AppError> hide_capture_window(const HandOver& hand_over, const PanelContext& ctx,
                                                  selection::EmittedSelections& emitted) {
  // On the command's own thread, before the hide is handed over.
  selection::forget_selections(emitted);
  // hide returns nothing, so this lambda always succeeds and any failure here is the hand-over's
  // own text.
  return as_command(on_main<void>(hand_over, [&]() -> std::expected<void, std::string> {
    hide(ctx);
    return {};
  }));
}

std::expected<void, AppError> resize_capture_window(const HandOver& hand_over, const PanelContext& ctx, double width,
                                                    double height) {
  return as_command(on_main<void>(hand_over, [&] { return resize(ctx, width, height); }));
}

}  // namespace tolvik::platform::capture_panel
