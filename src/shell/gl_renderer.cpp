#include "shell/gl_renderer.hpp"

#include <EGL/egl.h>
#include <gdk/gdkx.h>

namespace tolvik::shell {

namespace {

// glGetString, looked up through EGL so that no GL library is linked.
constexpr unsigned kGlRenderer = 0x1F01;
// EGL_PLATFORM_X11_KHR, which only the extension headers name.
constexpr EGLenum kEglPlatformX11 = 0x31D5;
using GetString = const unsigned char* (*)(unsigned name);

// The probe's EGL objects, released in reverse order whatever step fails.
struct EglProbe {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  EGLSurface surface = EGL_NO_SURFACE;

  ~EglProbe() {
    if (display == EGL_NO_DISPLAY) return;
    if (context != EGL_NO_CONTEXT) {
      eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      eglDestroyContext(display, context);
    }
    if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
    // The display is the X connection's own EGL display, which other users
    // in the process (the web views' UI side) may share: it stays initialised.
  }
};

}  // namespace

std::optional<std::string> display_gl_renderer() {
  GdkDisplay* gdk_display = gdk_display_get_default();
  if (gdk_display == nullptr || !GDK_IS_X11_DISPLAY(gdk_display)) return std::nullopt;

  EglProbe probe;
  probe.display = eglGetPlatformDisplay(kEglPlatformX11, gdk_x11_display_get_xdisplay(gdk_display), nullptr);
  if (probe.display == EGL_NO_DISPLAY) return std::nullopt;
  if (!eglInitialize(probe.display, nullptr, nullptr)) return std::nullopt;
  if (!eglBindAPI(EGL_OPENGL_ES_API)) return std::nullopt;

  const EGLint config_wanted[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configs = 0;
  if (!eglChooseConfig(probe.display, config_wanted, &config, 1, &configs) || configs < 1) return std::nullopt;
  const EGLint surface_size[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
  probe.surface = eglCreatePbufferSurface(probe.display, config, surface_size);
  if (probe.surface == EGL_NO_SURFACE) return std::nullopt;
  const EGLint context_wanted[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  probe.context = eglCreateContext(probe.display, config, EGL_NO_CONTEXT, context_wanted);
  if (probe.context == EGL_NO_CONTEXT) return std::nullopt;
  if (!eglMakeCurrent(probe.display, probe.surface, probe.surface, probe.context)) return std::nullopt;

  const auto get_string = reinterpret_cast<GetString>(eglGetProcAddress("glGetString"));
  if (get_string == nullptr) return std::nullopt;
  const auto* renderer = reinterpret_cast<const char*>(get_string(kGlRenderer));
  if (renderer == nullptr) return std::nullopt;
  return std::string(renderer);
}

}  // namespace tolvik::shell
