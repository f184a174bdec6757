#include "support/user_dirs.hpp"

#include <cstdlib>
#include <string>
#include <system_error>

namespace tolvik::testing {

void use_user_dirs_under(const std::filesystem::path& root) {
  const char* home = std::getenv("HOME");
  if (home && *home && !std::getenv("MESA_SHADER_CACHE_DIR")) {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const std::filesystem::path shaders =
        std::filesystem::path(cache && *cache ? cache : std::string(home) + "/.cache") / "mesa_shader_cache";
    setenv("MESA_SHADER_CACHE_DIR", shaders.c_str(), 1);
  }
  for (const auto& [variable, folder] : {std::pair{"XDG_CONFIG_HOME", "config"}, std::pair{"XDG_CACHE_HOME", "cache"},
                                         std::pair{"XDG_DATA_HOME", "data"}}) {
    std::error_code ec;
    std::filesystem::create_directories(root / folder, ec);
    setenv(variable, (root / folder).c_str(), 1);
  }
}

}  // namespace tolvik::testing
