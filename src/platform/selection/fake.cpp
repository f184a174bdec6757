/*
 * The fakes record every call they receive; the reader and the clipboard treat an empty string as
 * no text.
 */
#include "platform/selection/fake.hpp"

namespace tolvik::platform::selection {

std::optional<std::string> FakeSelectionReader::selected_text(Pid pid) {
  reads.push_back(pid);
  auto it = selections.find(pid);
  if (it == selections.end() || it->second.empty()) return std::nullopt;
  return it->second;
}

std::optional<std::string> FakeClipboard::text() {
  if (!content || content->empty()) return std::nullopt;
  return content;
}

void FakeClipboard::set_text(const std::string& text) {
  writes.push_back(text);
  content = text;
}

void FakeKeySynthesiser::post_copy(std::optional<Pid> pid) {
  posted.push_back(pid);
  // on_copy runs after the pid is recorded, so it can inspect posted or change the clipboard as a
  // real copy would.
  if (on_copy) on_copy(pid);
}

}  // namespace tolvik::platform::selection
