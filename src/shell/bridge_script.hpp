// The script every page gets at document start, built from its TypeScript
// source (ui/shared/bridge/bridge.ts) and embedded at build time. It defines the frozen,
// non-replaceable `window.__TOLVIK__`:
//   invoke(cmd, args) -> Promise      resolves with the command's value;
//                                     rejects with the AppError object, or
//                                     with a plain string for a refusal
//   listen(event, handler) -> Promise<unlisten>
//                                     handler({event, payload}) for each event
//   emit(event, payload) -> Promise   relayed to every window, this one too
//   shell.openUrl(url), shell.revealFile(path), shell.restart()
//                                     the shell's own calls, per-window grants
// and starts a native window move on a primary press over an element marked
// with the `windowDragRegion` attribute (value "deep" covers descendants,
// "false" exempts an element).
#pragma once

#include <string_view>

namespace tolvik::shell {

inline constexpr std::string_view kBridgeHandlerName = "tolvik";

std::string_view bridge_script();

}  // namespace tolvik::shell
