// How the web views draw their pages: composited through OpenGL, or painted
// on the CPU. Compositing through a software GL renderer costs more than it
// saves, so it is kept for a display with a real GPU only.
#pragma once

#include <optional>
#include <string_view>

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

}  // namespace tolvik::shell
