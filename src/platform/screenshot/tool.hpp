// The interactive region screenshot tool, run as a child process: the
// person drags a region or presses Escape.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tolvik::platform::screenshot {

class ScreenshotTool {
 public:
  virtual ~ScreenshotTool() = default;
  // Runs the tool into `file` and waits for it: its exit status, or the
  // system's text when it could not be started or waited for. A cancelled
  // shot exits 0 and writes no file.
  virtual std::expected<int, std::string> run(const std::filesystem::path& file) = 0;
};

// Writes `shot` (when set) to the file it is given and answers `status`.
class FakeScreenshotTool final : public ScreenshotTool {
 public:
  std::optional<std::string> shot;
  int status = 0;
  std::optional<std::string> start_failure;
  std::vector<std::filesystem::path> runs;
  std::expected<int, std::string> run(const std::filesystem::path& file) override;
};

}  // namespace tolvik::platform::screenshot
