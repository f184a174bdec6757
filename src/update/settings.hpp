// The updater's settings: build defaults that the environment may override.
//
//   TOLVIK_UPDATE_URL     the update server's address
//   TOLVIK_UPDATE_PUBKEY  Base64 of the two-line public key file
#pragma once

#include "beta/service_settings.hpp"
#include "update/updater.hpp"

namespace tolvik::update {

// The running version and architecture come from the build; the file an
// update replaces is the running program.
UpdateSettings settings_from_environment(const beta::EnvReader& env = beta::read_environment);

}  // namespace tolvik::update
