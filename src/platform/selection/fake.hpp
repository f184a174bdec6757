// In-memory stand-ins for the selection sources, for tests and for runs
// without a display.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/selection/sources.hpp"

namespace tolvik::platform::selection {

class FakeFrontmost final : public FrontmostApp {
 public:
  std::optional<Pid> pid;
  std::optional<Pid> frontmost_pid() override { return pid; }
};

// Each application's current selection; `reads` counts the reads.
class FakeSelectionReader final : public SelectionReader {
 public:
  std::map<Pid, std::string> selections;
  std::vector<Pid> reads;
  std::vector<Pid> web_enabled;
  std::optional<std::string> selected_text(Pid pid) override;
  void enable_web_accessibility(Pid pid) override { web_enabled.push_back(pid); }
};

class FakeClipboard final : public Clipboard {
 public:
  std::optional<std::string> content;  // none: holds no text
  std::vector<std::string> writes;
  std::optional<std::string> text() override;
  void set_text(const std::string& text) override;
};

// Runs `on_copy` for each posted copy, as the application in front would
// answer it.
class FakeKeySynthesiser final : public KeySynthesiser {
 public:
  std::function<void(std::optional<Pid>)> on_copy;
  std::vector<std::optional<Pid>> posted;
  void post_copy(std::optional<Pid> pid) override;
};

class FakePointerButtons final : public PointerButtons {
 public:
  bool down = false;
  bool left_button_down() override { return down; }
};

}  // namespace tolvik::platform::selection
