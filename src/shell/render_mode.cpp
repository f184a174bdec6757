#include "shell/render_mode.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace tolvik::shell {

namespace {

std::string lowered(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::optional<RenderMode> from_setting(std::optional<std::string_view> setting) {
  if (!setting) return std::nullopt;
  const std::string value = lowered(*setting);
  if (value == "on") return RenderMode::gpu;
  if (value == "off") return RenderMode::cpu;
  return std::nullopt;
}

}  // namespace

bool is_software_renderer(std::string_view renderer) {
  static constexpr std::array<std::string_view, 4> software{"llvmpipe", "softpipe", "swrast", "software rasterizer"};
  const std::string name = lowered(renderer);
  return std::ranges::any_of(software, [&](std::string_view word) { return name.find(word) != std::string::npos; });
}

RenderMode choose_render_mode(std::optional<std::string_view> renderer, std::optional<std::string_view> setting) {
  if (auto chosen = from_setting(setting)) return *chosen;
  if (!renderer || renderer->empty() || is_software_renderer(*renderer)) return RenderMode::cpu;
  return RenderMode::gpu;
}

std::optional<RenderMode> render_mode_before_display(DirectRendering x_server, std::optional<std::string_view> setting) {
  if (auto chosen = from_setting(setting)) return chosen;
  if (x_server == DirectRendering::not_offered) return RenderMode::cpu;
  return std::nullopt;
}

}  // namespace tolvik::shell
