#include "startup/page_policy.hpp"

#include <vector>

#include "shared/console.hpp"
#include "page_files/csp.hpp"

namespace tolvik::lib {

std::string page_policy(const beta::EnvReader& env) {
  const auto service = beta::service_settings(env);
  if (!service.base_url.empty()) {
    const std::vector<std::string> addresses{service.base_url};
    if (auto policy = shell::content_security_policy(addresses)) return *policy;
    else console::error("the test service address is left out of the page policy: " + policy.error());
  }
  return *shell::content_security_policy();
}

}  // namespace tolvik::lib
