// The diagnostics page's commands: what this copy runs as, and where the test
// service is.
#pragma once

#include "beta/client_info.hpp"
#include "beta/service_settings.hpp"
#include "commands/registry.hpp"

namespace tolvik::commands {

beta::BetaClientInfo beta_client_info(Managed& managed);
beta::BetaServiceSettings beta_service_settings(Managed& managed);

}  // namespace tolvik::commands
