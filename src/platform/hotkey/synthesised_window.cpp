/*
 * Holds the single SynthesisedWindow, created on first use; C++ makes the initialisation of a
 * function-local static thread-safe.
 */
#include "platform/hotkey/synthesised_window.hpp"

namespace tolvik::platform::hotkey {

SynthesisedWindow& own_keys() {
  static SynthesisedWindow window;
  return window;
}

}  // namespace tolvik::platform::hotkey
