#include "x11/screenshot/region_tool.hpp"

#include <cstdlib>
#include <vector>

#include "platform/child_process.hpp"
#include "shared/console.hpp"

namespace tolvik::x11::screenshot {

using platform::ChildOutput;
using platform::one_line;
using platform::run_child;

namespace {

std::string setting(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\r')) text.pop_back();
  return text;
}

// The tools' messages never reach the console as they are (slop warns of a
// missing compositor on every run); a tool that failed is told in a line of
// our own, with what it said.
void report_failure(const std::string& tool, const ChildOutput& run) {
  std::string line = tool + " failed with exit status " + std::to_string(run.status);
  if (const std::string said = one_line(run.err); !said.empty()) line += ": " + said;
  shared::console::error(line);
}

// slop ends with a non-zero status both when the person cancels and when it
// fails; only a cancel says so.
bool cancelled(const ChildOutput& run) { return run.err.find("cancelled") != std::string::npos; }

}  // namespace

SlopMaimTool::SlopMaimTool() : slop_(setting("TOLVIK_SLOP", "/usr/bin/slop")), maim_(setting("TOLVIK_MAIM", "/usr/bin/maim")) {}

std::expected<int, std::string> SlopMaimTool::run(const std::filesystem::path& file) {
  auto region = run_child({slop_, "-f", "%g"});
  if (!region) return std::unexpected(region.error());
  const std::string geometry = trimmed(region->out);
  if (region->status != 0) {
    if (cancelled(*region)) return 0;
    report_failure(slop_, *region);
    return region->status;
  }
  if (geometry.empty()) return 0;
  auto shot = run_child({maim_, "-g", geometry, "-f", "png", file.string()});
  if (!shot) return std::unexpected(shot.error());
  if (shot->status != 0) report_failure(maim_, *shot);
  return shot->status;
}

}  // namespace tolvik::x11::screenshot
