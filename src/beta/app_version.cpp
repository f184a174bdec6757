/*
 * Answers the version string the build defines as TOLVIK_VERSION.
 */
#include "beta/app_version.hpp"

namespace tolvik::beta {

std::string_view app_version() { return TOLVIK_VERSION; }

}  // namespace tolvik::beta
