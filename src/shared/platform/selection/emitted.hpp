// Managed state: the keys of the selections already sent to the capture page.
#pragma once

#include <set>
#include <string>

#include "shared/poison_mutex.hpp"

namespace tolvik::shared::platform::selection {

struct EmittedSelections {
  PoisonMutex<std::set<std::string>> keys;
};

}  // namespace tolvik::shared::platform::selection
