// The application as a later release: the same program with a higher
// version, linked in place of the build's own. The update test serves it as
// the package to install.
#include "beta/app_version.hpp"

namespace tolvik::beta {

std::string_view app_version() { return "0.9.0"; }

}  // namespace tolvik::beta
