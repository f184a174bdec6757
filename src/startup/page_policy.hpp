// The pages' content security policy from the release settings, as the
// application's shell and the command driver serve them: page script may
// reach the test service's origin and nothing else beyond its own.
#pragma once

#include <string>

#include "beta/service_settings.hpp"

namespace tolvik::startup {

// The policy with the test service's origin in connect-src; an address that
// is not a plain http or https address is left out with a console line.
std::string page_policy(const beta::EnvReader& env = beta::read_environment);

}  // namespace tolvik::startup
