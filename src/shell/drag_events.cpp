#include "shell/drag_events.hpp"

#include <nlohmann/json.hpp>

namespace tolvik::shell {

PageEvent page_event_for(const DragEvent& event) {
  using nlohmann::ordered_json;
  ordered_json position = {{"x", event.position.x}, {"y", event.position.y}};
  auto dump = [](const ordered_json& j) { return j.dump(-1, ' ', false, ordered_json::error_handler_t::replace); };
  switch (event.kind) {
    case DragKind::Enter:
      return {std::string(kDragEnterEvent), dump({{"paths", event.paths}, {"position", position}})};
    case DragKind::Over:
      return {std::string(kDragOverEvent), dump({{"position", position}})};
    case DragKind::Drop:
      return {std::string(kDragDropEvent), dump({{"paths", event.paths}, {"position", position}})};
    case DragKind::Leave:
      break;
  }
  return {std::string(kDragLeaveEvent), "null"};
}

}  // namespace tolvik::shell
