// Where the diagnostics page finds the remote test service, and the access
// token it sends. The address is a build setting that the environment may
// override; the token exists only at run time, in the environment, so it is
// never part of the page bundle or the repository.
//
//   TOLVIK_TEST_SERVICE_URL         the service's address (build default)
//   TOLVIK_TEST_SERVICE_TOKEN       the access token (none when unset)
//   TOLVIK_TEST_SERVICE_TIMEOUT_MS  the page's time-out per request (90000)
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "model/descriptions.hpp"

namespace tolvik::beta {

struct BetaServiceSettings {
  std::string base_url;  // without a trailing "/"
  std::optional<std::string> access_token;
  std::int64_t timeout_ms = 90'000;
};

void to_json(nlohmann::ordered_json& j, const BetaServiceSettings& settings);

using EnvReader = std::function<std::optional<std::string>(const char* name)>;
std::optional<std::string> read_environment(const char* name);

BetaServiceSettings service_settings(const EnvReader& env = read_environment);

std::span<const model::desc::TypeDesc> service_settings_types();

}  // namespace tolvik::beta
