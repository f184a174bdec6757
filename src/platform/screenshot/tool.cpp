/*
 * The fake records each target path, then either fails to start or writes its shot, if one is set,
 * and returns the set status whatever it is.
 */
#include "platform/screenshot/tool.hpp"

#include <fstream>

namespace tolvik::platform::screenshot {

std::expected<int, std::string> FakeScreenshotTool::run(const std::filesystem::path& file) {
  runs.push_back(file);
  if (start_failure) return std::unexpected(*start_failure);
  if (shot) std::ofstream(file, std::ios::binary) << *shot;
  return status;
}

}  // namespace tolvik::platform::screenshot
