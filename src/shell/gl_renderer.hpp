// The GL renderer of the display GTK has open, as EGL names it.
#pragma once

#include <optional>
#include <string>

namespace tolvik::shell {

// The GL_RENDERER string of an OpenGL ES context made on the default GDK
// display; none when it is not an X11 display or no context can be made.
// Main thread only, after GTK is initialised.
std::optional<std::string> display_gl_renderer();

}  // namespace tolvik::shell
