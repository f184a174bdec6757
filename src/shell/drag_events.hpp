// The page events a file drag becomes, sent to the window it is over:
//   drag-enter  {"paths": [...], "position": {"x": X, "y": Y}}
//   drag-over   {"position": {"x": X, "y": Y}}
//   drag-drop   {"paths": [...], "position": {"x": X, "y": Y}}
//   drag-leave  null
// Paths are absolute; positions are physical pixels from the top-left of
// the page (a page divides them by its devicePixelRatio).
#pragma once

#include <string>

#include "model/events.hpp"
#include "shell/drop_tracker.hpp"

namespace tolvik::shell {

struct PageEvent {
  model::events::Event event;
  std::string payload_json;
};

PageEvent page_event_for(const DragEvent& event);

}  // namespace tolvik::shell
