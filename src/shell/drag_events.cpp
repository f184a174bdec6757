#include "shell/drag_events.hpp"

#include <nlohmann/json.hpp>

namespace tolvik::shell {

PageEvent page_event_for(const DragEvent& event) {
  using model::events::Event;
  using nlohmann::ordered_json;
  ordered_json position = {{"x", event.position.x}, {"y", event.position.y}};
  auto dump = [](const ordered_json& j) { return j.dump(-1, ' ', false, ordered_json::error_handler_t::replace); };
  switch (event.kind) {
    case DragKind::Enter:
      return {Event::DragEnter, dump({{"paths", event.paths}, {"position", position}})};
    case DragKind::Over:
      return {Event::DragOver, dump({{"position", position}})};
    case DragKind::Drop:
      return {Event::DragDrop, dump({{"paths", event.paths}, {"position", position}})};
    case DragKind::Leave:
      break;
  }
  return {Event::DragLeave, "null"};
}

}  // namespace tolvik::shell
