// The page events a file drag becomes, sent to the window it is over:
//   "tolvik://drag-enter"  {"paths": [...], "position": {"x": X, "y": Y}}
//   "tolvik://drag-over"   {"position": {"x": X, "y": Y}}
//   "tolvik://drag-drop"   {"paths": [...], "position": {"x": X, "y": Y}}
//   "tolvik://drag-leave"  null
// Paths are absolute; positions are physical pixels from the top-left of
// the page (a page divides them by its devicePixelRatio).
#pragma once

#include <string>
#include <string_view>

#include "shell/drop_tracker.hpp"

namespace tolvik::shell {

inline constexpr std::string_view kDragEnterEvent = "tolvik://drag-enter";
inline constexpr std::string_view kDragOverEvent = "tolvik://drag-over";
inline constexpr std::string_view kDragDropEvent = "tolvik://drag-drop";
inline constexpr std::string_view kDragLeaveEvent = "tolvik://drag-leave";

struct PageEvent {
  std::string name;
  std::string payload_json;
};

PageEvent page_event_for(const DragEvent& event);

}  // namespace tolvik::shell
