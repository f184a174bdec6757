#include "shell/drop_tracker.hpp"

#include <glib.h>

namespace tolvik::shell {

DropTracker::Step DropTracker::motion(PhysicalPosition at) {
  leave_pending_ = false;
  last_ = at;
  switch (state_) {
    case State::Idle:
      state_ = State::Fetching;
      return {.request_paths = true, .event = std::nullopt};
    case State::Hovering:
      return {.request_paths = false, .event = DragEvent{DragKind::Over, {}, at}};
    case State::Fetching:
    case State::Dropping:
      return {};
  }
  return {};
}

DropTracker::Step DropTracker::drop(PhysicalPosition at) {
  leave_pending_ = false;
  last_ = at;
  state_ = State::Dropping;
  return {.request_paths = true, .event = std::nullopt};
}

DropTracker::Step DropTracker::paths_arrived(std::vector<std::string> paths) {
  switch (state_) {
    case State::Fetching:
      state_ = State::Hovering;
      return {.request_paths = false, .event = DragEvent{DragKind::Enter, std::move(paths), last_}};
    case State::Dropping:
      state_ = State::Idle;
      return {.request_paths = false, .event = DragEvent{DragKind::Drop, std::move(paths), last_}};
    case State::Idle:
    case State::Hovering:
      return {};  // a late answer to a drag that has moved on
  }
  return {};
}

void DropTracker::leave() {
  if (state_ == State::Fetching || state_ == State::Hovering) leave_pending_ = true;
}

std::optional<DragEvent> DropTracker::settle_leave() {
  if (!leave_pending_) return std::nullopt;
  leave_pending_ = false;
  bool entered = state_ == State::Hovering;
  state_ = State::Idle;
  // A drag that left before its paths arrived never announced itself.
  if (!entered) return std::nullopt;
  return DragEvent{DragKind::Leave, {}, {}};
}

std::vector<std::string> paths_from_uri_list(std::string_view uri_list) {
  std::vector<std::string> paths;
  std::size_t start = 0;
  while (start < uri_list.size()) {
    auto end = uri_list.find('\n', start);
    if (end == std::string_view::npos) end = uri_list.size();
    auto line = uri_list.substr(start, end - start);
    start = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    std::string uri(line);
    gchar* host = nullptr;
    gchar* path = g_filename_from_uri(uri.c_str(), &host, nullptr);
    bool local = host == nullptr || g_strcmp0(host, "localhost") == 0;
    if (path != nullptr && local && g_path_is_absolute(path)) paths.emplace_back(path);
    g_free(path);
    g_free(host);
  }
  return paths;
}

}  // namespace tolvik::shell
