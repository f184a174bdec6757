/*
 * Answers the diagnostics page's two queries; the managed state goes unused.
 */
#include "commands/about.hpp"

namespace tolvik::commands {

beta::BetaClientInfo beta_client_info(Managed&) { return beta::client_info(); }

beta::BetaServiceSettings beta_service_settings(Managed&) { return beta::service_settings(); }

}  // namespace tolvik::commands
