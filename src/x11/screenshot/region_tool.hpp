// Region screenshots on X11: slop lets the person drag a region (Escape
// cancels), maim then shoots exactly that region into the file. The two
// programs' paths are settings: TOLVIK_SLOP and TOLVIK_MAIM.
#pragma once

#include <string>

#include "platform/screenshot/tool.hpp"

namespace tolvik::x11::screenshot {

using namespace platform::screenshot;

class SlopMaimTool final : public ScreenshotTool {
 public:
  // Paths from the environment, else /usr/bin/slop and /usr/bin/maim.
  SlopMaimTool();
  SlopMaimTool(std::string slop, std::string maim) : slop_(std::move(slop)), maim_(std::move(maim)) {}

  // A cancelled selection answers 0 without writing the file.
  std::expected<int, std::string> run(const std::filesystem::path& file) override;

 private:
  std::string slop_;
  std::string maim_;
};

}  // namespace tolvik::x11::screenshot
