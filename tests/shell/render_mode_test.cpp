// The choice between compositing through OpenGL and painting on the CPU,
// from the display's GL renderer string and the override setting.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "shell/render_mode.hpp"

namespace tolvik::shell::testing {
namespace {

struct Case {
  std::optional<std::string_view> renderer;
  std::optional<std::string_view> setting;
  RenderMode expected;
};

TEST(RenderMode, FollowsTheRendererUnlessTheSettingSaysOtherwise) {
  const Case cases[] = {
      // Mesa's software rasterizers, as their drivers name themselves.
      {"llvmpipe (LLVM 15.0.6, 256 bits)", std::nullopt, RenderMode::cpu},
      {"softpipe", std::nullopt, RenderMode::cpu},
      {"Mesa OffScreen (swrast)", std::nullopt, RenderMode::cpu},
      {"Software Rasterizer", std::nullopt, RenderMode::cpu},
      {"LLVMPIPE (LLVM 15.0.6, 128 bits)", std::nullopt, RenderMode::cpu},
      // No GL at all, or a driver that names nothing.
      {std::nullopt, std::nullopt, RenderMode::cpu},
      {"", std::nullopt, RenderMode::cpu},
      // Real GPUs.
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", std::nullopt, RenderMode::gpu},
      {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", std::nullopt, RenderMode::gpu},
      {"NVIDIA GeForce GTX 1650/PCIe/SSE2", std::nullopt, RenderMode::gpu},
      // The setting overrides either way, in any case of letters.
      {"llvmpipe (LLVM 15.0.6, 256 bits)", "on", RenderMode::gpu},
      {std::nullopt, "ON", RenderMode::gpu},
      {"NVIDIA GeForce GTX 1650/PCIe/SSE2", "off", RenderMode::cpu},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "Off", RenderMode::cpu},
      // An empty or unknown value leaves the choice to the renderer.
      {"llvmpipe (LLVM 15.0.6, 256 bits)", "", RenderMode::cpu},
      {"NVIDIA GeForce GTX 1650/PCIe/SSE2", "", RenderMode::gpu},
      {"NVIDIA GeForce GTX 1650/PCIe/SSE2", "yes please", RenderMode::gpu},
      {"softpipe", "1", RenderMode::cpu},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(choose_render_mode(c.renderer, c.setting), c.expected)
        << "renderer " << c.renderer.value_or("(none)") << ", setting " << c.setting.value_or("(unset)");
  }
}

// Before the display is open: the setting decides, or an X server without
// direct rendering (whose GL can only be a software one); otherwise the
// renderer is asked.
TEST(RenderMode, IsChosenBeforeTheDisplayOpensWhereNoRendererNeedBeAsked) {
  struct EarlyCase {
    DirectRendering x_server;
    std::optional<std::string_view> setting;
    std::optional<RenderMode> expected;
  };
  const EarlyCase cases[] = {
      {DirectRendering::not_offered, std::nullopt, RenderMode::cpu},
      {DirectRendering::not_offered, "", RenderMode::cpu},
      {DirectRendering::not_offered, "on", RenderMode::gpu},
      {DirectRendering::offered, "off", RenderMode::cpu},
      {DirectRendering::offered, "On", RenderMode::gpu},
      {DirectRendering::unknown, "OFF", RenderMode::cpu},
      {DirectRendering::offered, std::nullopt, std::nullopt},
      {DirectRendering::offered, "maybe", std::nullopt},
      {DirectRendering::unknown, std::nullopt, std::nullopt},
  };
  for (const EarlyCase& c : cases) {
    EXPECT_EQ(render_mode_before_display(c.x_server, c.setting), c.expected)
        << "x server " << static_cast<int>(c.x_server) << ", setting " << c.setting.value_or("(unset)");
  }
}

}  // namespace
}  // namespace tolvik::shell::testing
