/*
 * Returns a fixed greeting built around the given name.
 */
#include "commands/greet.hpp"

namespace tolvik::commands {

std::string greet(Managed&, std::string name) { return "你好，" + name + "！Tolvik 后端已就绪。"; }

}  // namespace tolvik::commands
