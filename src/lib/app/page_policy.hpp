// What the application hands its shell from the release settings: the
// pages' content security policy, which lets page script reach the test
// service's origin and nothing else beyond its own.
#pragma once

#include <string>

#include "beta/service_settings.hpp"

namespace tolvik::app {

// The policy with the test service's origin in connect-src; an address that
// is not a plain http or https address is left out with a console line.
std::string page_policy(const beta::EnvReader& env = beta::read_environment);

}  // namespace tolvik::app
