// How the web views draw their pages: composited through OpenGL, or painted
// on the CPU. Compositing through a software GL renderer costs more than it
// saves, so it is kept for a display with a real GPU only.
#pragma once

#include <optional>
#include <string_view>

#include "shell/direct_rendering.hpp"

namespace tolvik::shell {

enum class RenderMode { gpu, cpu };

// The setting that overrides the choice: "on" composites through OpenGL,
// "off" paints on the CPU; unset, empty or any other value leaves the choice
// to the display's renderer.
inline constexpr const char* gpu_rendering_setting = "TOLVIK_GPU_RENDERING";

// Whether a GL renderer string names one of Mesa's software rasterizers.
bool is_software_renderer(std::string_view renderer);

// `renderer` is the display's GL renderer string, none when no GL context
// could be made; `setting` the override's value, none when it is unset.
RenderMode choose_render_mode(std::optional<std::string_view> renderer, std::optional<std::string_view> setting);

// The choice as far as it can be made before the display is open: from the
// setting, or painting on the CPU when the X server offers no direct
// rendering (its only GL is a software one). None when the display's
// renderer decides.
std::optional<RenderMode> render_mode_before_display(DirectRendering x_server, std::optional<std::string_view> setting);

}  // namespace tolvik::shell
