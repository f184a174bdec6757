// Test support: the per-user folders (settings, caches, data) of a test
// program of its own, so the webviews of tests and test runs that run at the
// same time never share their storage, caches or the window manager's files.
#pragma once

#include <filesystem>

namespace tolvik::testing {

// Points XDG_CONFIG_HOME, XDG_CACHE_HOME and XDG_DATA_HOME at folders under
// `root` (made when missing). The compiled-shader cache stays the user's, as
// it is made to be shared and is slow to fill.
void use_user_dirs_under(const std::filesystem::path& root);

}  // namespace tolvik::testing
