// File drags over one window, as a small state machine without GTK: the drop
// target feeds it what GTK reports and forwards the events it yields.
//
// GTK gives the dragged paths only on request and reports a leave right
// before every drop, so a leave is held back (`leave`) and only becomes an
// event when nothing else follows in the same turn of the main loop
// (`settle_leave`).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/geometry.hpp"

namespace tolvik::shell {

enum class DragKind { Enter, Over, Drop, Leave };

struct DragEvent {
  DragKind kind;
  std::vector<std::string> paths;  // Enter and Drop only
  PhysicalPosition position;       // all but Leave
  friend bool operator==(const DragEvent&, const DragEvent&) = default;
};

class DropTracker {
 public:
  struct Step {
    bool request_paths = false;  // ask GTK for the dragged data
    std::optional<DragEvent> event;
  };

  Step motion(PhysicalPosition at);
  Step drop(PhysicalPosition at);
  Step paths_arrived(std::vector<std::string> paths);
  void leave();
  std::optional<DragEvent> settle_leave();

  bool active() const { return state_ != State::Idle; }
  bool dropping() const { return state_ == State::Dropping; }

 private:
  enum class State { Idle, Fetching, Hovering, Dropping };
  State state_ = State::Idle;
  bool leave_pending_ = false;
  PhysicalPosition last_{};
};

// Absolute paths of the file: URIs in a text/uri-list; other URIs and
// comment lines are skipped.
std::vector<std::string> paths_from_uri_list(std::string_view uri_list);

}  // namespace tolvik::shell
