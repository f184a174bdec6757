#include "update/settings.hpp"

#include "beta/app_version.hpp"
#include "beta/client_info.hpp"
#include "update/install.hpp"

#ifndef TOLVIK_DEFAULT_UPDATE_URL
#define TOLVIK_DEFAULT_UPDATE_URL ""
#endif
#ifndef TOLVIK_DEFAULT_UPDATE_PUBKEY
#define TOLVIK_DEFAULT_UPDATE_PUBKEY ""
#endif

namespace tolvik::update {

UpdateSettings settings_from_environment(const beta::EnvReader& env) {
  UpdateSettings s;
  s.endpoint = env("TOLVIK_UPDATE_URL").value_or(TOLVIK_DEFAULT_UPDATE_URL);
  s.public_key = env("TOLVIK_UPDATE_PUBKEY").value_or(TOLVIK_DEFAULT_UPDATE_PUBKEY);
  s.current_version = std::string(beta::app_version());
  s.arch = beta::build_arch();
  // Without a path of its own an install fails when it is tried, not here.
  if (auto exe = running_executable()) s.executable = *exe;
  return s;
}

}  // namespace tolvik::update
