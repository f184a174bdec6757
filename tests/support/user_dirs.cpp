#include "support/user_dirs.hpp"

#include <cstdlib>
#include <string>
#include <system_error>
#include <utility>

namespace tolvik::testing {
namespace {

// Taken once, before any call here has replaced HOME or XDG_CACHE_HOME.
void share_the_starting_shader_cache() {
  if (const char* set = std::getenv("MESA_SHADER_CACHE_DIR"); set && *set) return;
  const char* home = std::getenv("HOME");
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (!(cache && *cache) && !(home && *home)) return;
  const std::filesystem::path shaders =
      std::filesystem::path(cache && *cache ? cache : std::string(home) + "/.cache") / "mesa_shader_cache";
  // The graphics library makes only the last folder of the path itself and
  // prints a line when the ones above are missing.
  std::error_code ec;
  std::filesystem::create_directories(shaders, ec);
  if (!ec) setenv("MESA_SHADER_CACHE_DIR", shaders.c_str(), 1);
}

}  // namespace

void use_user_dirs_under(const std::filesystem::path& root) {
  share_the_starting_shader_cache();
  for (const auto& [variable, folder] :
       {std::pair{"XDG_CONFIG_HOME", "config"}, std::pair{"XDG_CACHE_HOME", "cache"},
        std::pair{"XDG_DATA_HOME", "data"}, std::pair{"XDG_RUNTIME_DIR", "run"}, std::pair{"HOME", "home"}}) {
    std::error_code ec;
    std::filesystem::create_directories(root / folder, ec);
    setenv(variable, (root / folder).c_str(), 1);
  }
  std::error_code ec;
  std::filesystem::permissions(root / "run", std::filesystem::perms::owner_all, ec);
}

}  // namespace tolvik::testing
