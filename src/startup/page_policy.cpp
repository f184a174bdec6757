/*
 * Builds the page policy, falling back to the one with no extra addresses.
 */
#include "startup/page_policy.hpp"

#include <vector>

#include "shared/console.hpp"
#include "page_files/csp.hpp"

namespace tolvik::startup {

std::string page_policy(const beta::EnvReader& env) {
  const auto service = beta::service_settings(env);
  // An empty base address means no test service, so the plain policy is served with no console
  // line.
  if (!service.base_url.empty()) {
    const std::vector<std::string> addresses{service.base_url};
    if (auto policy = page_files::content_security_policy(addresses)) return *policy;
    else shared::console::error("the test service address is left out of the page policy: " + policy.error());
  }
  return *page_files::content_security_policy();
}

}  // namespace tolvik::startup
