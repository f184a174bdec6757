#include "shell/bridge_script.hpp"

// kBridgeScript: ui/shared/bridge/bridge.ts as the C++ build builds it
// (cmake/embed_bridge.cmake).
#include "bridge_script.inc"

namespace tolvik::shell {

std::string_view bridge_script() { return {kBridgeScript, sizeof kBridgeScript - 1}; }

}  // namespace tolvik::shell
