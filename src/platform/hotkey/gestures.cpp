/*
 * Carries out the two recognised gestures against the panel, the background pool and the event
 * sink. The capture gesture toggles the panel. A visible panel is hidden after its emitted
 * selections are forgotten. A hidden one is shown, the frontmost application is noted first, and
 * then the grab starts for that application. The voice gesture always emits the dictation toggle,
 * and only when the panel was hidden does it start a grab, wait kVoiceShowDelay and show the
 * panel.
 */
#include "platform/hotkey/gestures.hpp"

#include "shared/console.hpp"

namespace tolvik::platform::hotkey {

void on_capture_gesture(const GestureContext& ctx) {
  auto visible = ctx.panel.is_visible();
  if (!visible) {
    shared::console::error("could not ask after the capture panel: " + visible.error());
    return;
  }
  // A failed visibility check has already returned above, so neither branch runs on an unknown
  // state.
  if (*visible) {
    // The next showing may send the same selection again.
    selection::forget_selections(ctx.emitted);
    if (auto hidden = ctx.panel.hide(); !hidden) shared::console::error("could not hide the capture panel: " + hidden.error());
    return;
  }
  auto shown = ctx.panel.note_frontmost_and_show();
  if (!shown) {
    shared::console::error("could not show the capture panel: " + shown.error());
    return;
  }
  ctx.events.emit_all(model::events::Event::CaptureShown, "null");
  // The grab starts only after a successful show, for the pid noted before the panel came to the
  // front; that pid may be none.
  ctx.background.start_grab(*shown);
}

void on_voice_gesture(const GestureContext& ctx) {
  auto state = ctx.panel.state();
  if (!state) {
    shared::console::error("could not read the capture panel state: " + state.error());
    return;
  }
  // Dictation is toggled first; the page starts or finishes listening.
  ctx.events.emit_all(model::events::Event::VoiceToggle, "null");
  // A visible panel gets only the toggle: no grab is started and the panel is not shown again.
  if (state->visible) return;
  ctx.background.start_grab(state->frontmost);
  // The wait runs between starting the grab and showing the panel, so the grab begins while the
  // other application is still in front.
  ctx.background.wait(kVoiceShowDelay);
  if (auto shown = ctx.panel.show(); !shown) {
    shared::console::error("could not show the capture panel: " + shown.error());
    return;
  }
  ctx.events.emit_all(model::events::Event::CaptureShown, "null");
}

}  // namespace tolvik::platform::hotkey
