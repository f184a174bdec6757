#include "platform/hotkey/synthesised_window.hpp"

namespace tolvik::shared::platform::hotkey {

SynthesisedWindow& own_keys() {
  static SynthesisedWindow window;
  return window;
}

}  // namespace tolvik::shared::platform::hotkey
