// Test support: a private Xvfb for one test program.
#pragma once

#include <sys/types.h>

namespace tolvik::testing {

enum class XvfbLifetime {
  // Runs until the caller stops it.
  UntilStopped,
  // Ends when the process that started it ends, and not before: a thread
  // still connected at exit must not see its server go first.
  EndsWithThisProcess,
};

// Starts Xvfb with one screen of `screen` (such as "1600x1200x24") and points
// DISPLAY at it. Xvfb picks a free display itself and writes its number to a
// pipe, so test programs started together never race for one. The server's
// process id, or 0 when none started within a minute.
pid_t start_private_xvfb(const char* screen, XvfbLifetime lifetime);

}  // namespace tolvik::testing
