// The voice gesture's key press is kept from the application's own windows:
// which key presses count as it.
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include "x11/hotkey/voice_key_filter.hpp"

namespace tolvik::testing {
namespace {

using x11::hotkey::is_voice_key;

TEST(VoiceKeyFilter, OnlySuperAndTheDigitTwoKeyWithoutControlOrAlt) {
  struct Case {
    unsigned state;
    unsigned keyval;
    bool voice;
  };
  const Case cases[] = {
      {GDK_SUPER_MASK, GDK_KEY_2, true},
      {GDK_MOD4_MASK, GDK_KEY_2, true},
      {GDK_MOD4_MASK | GDK_SHIFT_MASK, GDK_KEY_2, true},  // Shift does not matter
      {0, GDK_KEY_2, false},                              // a plain "2" is typing
      {GDK_MOD4_MASK | GDK_CONTROL_MASK, GDK_KEY_2, false},
      {GDK_MOD4_MASK | GDK_MOD1_MASK, GDK_KEY_2, false},
      {GDK_MOD4_MASK, GDK_KEY_3, false},
      {GDK_CONTROL_MASK, GDK_KEY_2, false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_voice_key(c.state, c.keyval), c.voice) << c.state << " " << c.keyval;
}

}  // namespace
}  // namespace tolvik::testing
