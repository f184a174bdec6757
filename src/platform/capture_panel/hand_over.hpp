// Running a step on the main thread and waiting for it, as the panel work of
// commands and gestures needs. The application passes the shell's hand-over;
// its error is "the main thread did not answer" or the shell's text.
#pragma once

#include <expected>
#include <functional>
#include <string>

namespace tolvik::platform::capture_panel {

using HandOver = std::function<std::expected<void, std::string>(const std::function<void()>& step)>;

// Runs `step` through the hand-over and flattens its answer with the
// hand-over's own failure.
template <class T>
std::expected<T, std::string> on_main(const HandOver& hand_over,
                                      const std::function<std::expected<T, std::string>()>& step) {
  std::expected<T, std::string> answer = std::unexpected(std::string());
  if (auto handed = hand_over([&] { answer = step(); }); !handed) return std::unexpected(handed.error());
  return answer;
}

}  // namespace tolvik::platform::capture_panel
