#pragma once

#include <string>

#include "commands/managed.hpp"

namespace tolvik::commands {

// A check that the road from page to core works.
std::string greet(Managed& managed, std::string name);

}  // namespace tolvik::commands
