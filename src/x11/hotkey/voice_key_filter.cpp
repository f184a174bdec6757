#include "x11/hotkey/voice_key_filter.hpp"

#include <gtk/gtk.h>

namespace tolvik::x11::hotkey {

namespace {

// The key in the digit-2 position, whatever the layout's shifted symbol.
unsigned level_one_keyval(const GdkEventKey* event) {
  guint keyval = 0;
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(event->window));
  if (!gdk_keymap_translate_keyboard_state(keymap, event->hardware_keycode, static_cast<GdkModifierType>(0), 0,
                                           &keyval, nullptr, nullptr, nullptr)) {
    return 0;
  }
  return keyval;
}

gboolean on_key_press(GtkWidget*, GdkEventKey* event, gpointer) {
  return is_voice_key(event->state, level_one_keyval(event)) ? TRUE : FALSE;
}

}  // namespace

bool is_voice_key(unsigned state, unsigned keyval) {
  const bool super = (state & (GDK_SUPER_MASK | GDK_MOD4_MASK)) != 0;
  const bool control = (state & GDK_CONTROL_MASK) != 0;
  const bool alt = (state & GDK_MOD1_MASK) != 0;
  return super && !control && !alt && keyval == GDK_KEY_2;
}

void keep_voice_key_from(GtkWindow* window) {
  // Connected before the window's own handler, which hands keys to the view.
  if (window) g_signal_connect(window, "key-press-event", G_CALLBACK(on_key_press), nullptr);
}

}  // namespace tolvik::x11::hotkey
