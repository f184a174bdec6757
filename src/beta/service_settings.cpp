/*
 * Reads the diagnostics page's test-service settings through an EnvReader, so a test can supply
 * its own values, and serialises them to JSON. The address falls back to the build's default. The
 * token stays absent when unset. A time-out replaces the struct's default only when it parses.
 */
#include "beta/service_settings.hpp"

#include <charconv>
#include <cstdlib>

#ifndef TOLVIK_DEFAULT_TEST_SERVICE_URL
#define TOLVIK_DEFAULT_TEST_SERVICE_URL ""
#endif

namespace tolvik::beta {

void to_json(nlohmann::ordered_json& j, const BetaServiceSettings& settings) {
  j = nlohmann::ordered_json::object();
  j["baseUrl"] = settings.base_url;
  // An absent token is written as JSON null.
  j["accessToken"] = settings.access_token ? nlohmann::ordered_json(*settings.access_token) : nullptr;
  j["timeoutMs"] = settings.timeout_ms;
}

std::optional<std::string> read_environment(const char* name) {
  const char* value = std::getenv(name);
  // An empty variable counts as unset, so it neither overrides the address nor yields an empty
  // token.
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

BetaServiceSettings service_settings(const EnvReader& env) {
  BetaServiceSettings s;
  s.base_url = env("TOLVIK_TEST_SERVICE_URL").value_or(TOLVIK_DEFAULT_TEST_SERVICE_URL);
  while (s.base_url.ends_with('/')) s.base_url.pop_back();
  s.access_token = env("TOLVIK_TEST_SERVICE_TOKEN");
  if (auto text = env("TOLVIK_TEST_SERVICE_TIMEOUT_MS")) {
    std::int64_t ms = 0;
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), ms);
    // The whole text must be a positive integer: "1500" sets 1500, while "15s", "0" or "-5" leave
    // 90000.
    if (ec == std::errc{} && end == text->data() + text->size() && ms > 0) s.timeout_ms = ms;
  }
  return s;
}

namespace {
using model::desc::FieldDesc;
using model::desc::TypeDesc;
constexpr FieldDesc kFields[] = {
    {"baseUrl", model::desc::kString, false, " The test service's address, without a trailing slash."},
    {"accessToken", model::desc::kString, true,
     " Sent as a bearer token where the service wants one; read from the\n"
     " environment at run time and never built into the page."},
    {"timeoutMs", model::desc::kInteger, false, " How long one request may take before it is given up."},
};
constexpr TypeDesc kTypes[] = {
    {"BetaServiceSettings", " How the diagnostics page reaches the remote test service.", TypeDesc::Shape::Record,
     kFields, {}, {}},
};
}  // namespace

std::span<const model::desc::TypeDesc> service_settings_types() { return kTypes; }

}  // namespace tolvik::beta
