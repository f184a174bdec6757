// The voice gesture (Super and the key in the digit-2 position, neither
// Control nor Alt) is heard by the keyboard watcher; the window that has the
// keyboard must not also take it as typing, or a "2" lands in the field.
#pragma once

#include <cstdint>

typedef struct _GtkWindow GtkWindow;

namespace tolvik::x11::hotkey {

// Whether a key press with this modifier state and level-one symbol is the
// voice gesture. `state` holds GDK modifier bits.
bool is_voice_key(unsigned state, unsigned level_one_keyval);

// Keeps the voice gesture's key press from reaching anything inside
// `window`. Main thread only.
void keep_voice_key_from(GtkWindow* window);

}  // namespace tolvik::x11::hotkey
