// Test support: a home and per-user folders (settings, caches, data, run
// time) of a test program of its own, so the programs it starts see what a
// new machine shows them, and the webviews of tests and test runs that run
// at the same time never share their storage, caches or the window
// manager's files.
#pragma once

#include <filesystem>

namespace tolvik::testing {

// Points HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME, XDG_DATA_HOME and
// XDG_RUNTIME_DIR at folders under `root` (made when missing; the run-time
// folder 0700, as its users require). The compiled-shader cache stays in the
// cache of the home the test program was started with, made when missing:
// it is made to be shared and is slow to fill.
void use_user_dirs_under(const std::filesystem::path& root);

}  // namespace tolvik::testing
