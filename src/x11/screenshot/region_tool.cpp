#include "x11/screenshot/region_tool.hpp"

#include <cstdlib>
#include <vector>

#include "platform/child_process.hpp"

namespace tolvik::x11::screenshot {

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

}  // namespace

SlopMaimTool::SlopMaimTool() : slop_(setting("TOLVIK_SLOP", "/usr/bin/slop")), maim_(setting("TOLVIK_MAIM", "/usr/bin/maim")) {}

std::expected<int, std::string> SlopMaimTool::run(const std::filesystem::path& file) {
  auto region = run_child({slop_, "-f", "%g"});
  if (!region) return std::unexpected(region.error());
  const std::string geometry = trimmed(region->out);
  // slop exits non-zero, printing no region, when the person pressed Escape.
  if (region->status != 0 || geometry.empty()) return region->out.empty() ? 0 : region->status;
  auto shot = run_child({maim_, "-g", geometry, "-f", "png", file.string()});
  if (!shot) return std::unexpected(shot.error());
  return shot->status;
}

}  // namespace tolvik::x11::screenshot
