// A panel and displays held in memory, for tests and for runs without a
// display. Every change is recorded in `calls`.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/capture_panel/panel.hpp"

namespace tolvik::platform::capture_panel {

class FakePanel final : public PanelWindow {
 public:
  bool window_exists = true;
  bool in_component = true;
  bool visible = false;
  std::optional<Point> position = Point{0, 0};
  std::optional<PixelSize> size = PixelSize{640, 128};
  double scale = 1;  // physical per logical, for set_inner_size
  std::optional<std::string> refuse_resize;
  std::vector<std::string> calls;
  std::vector<PixelPoint> moves;
  std::vector<EventTime> key_times;  // the event time of every show_and_make_key

  bool exists() const override { return window_exists; }
  bool registered() const override { return in_component; }
  std::optional<Point> outer_position() const override { return position; }
  std::optional<PixelSize> outer_size() const override { return size; }
  void move_to(PixelPoint p) override;
  std::expected<void, std::string> set_inner_size(double width, double height) override;
  bool is_visible() const override { return visible; }
  void show_and_make_key(EventTime event_time) override;
  void resign_key_window() override { calls.push_back("resign_key"); }
  void hide() override;
};

class FakeDisplays final : public Displays {
 public:
  struct Display {
    Area bounds;  // the whole display, for the pointer test
    Area work;
  };
  std::optional<Point> pointer;
  std::vector<Display> displays;  // the first is the primary one
  std::optional<std::size_t> panel_on;  // index of the panel's display

  std::optional<Point> pointer_position() const override { return pointer; }
  std::optional<Area> display_containing(Point point) const override;
  std::optional<Area> primary_display() const override;
  std::optional<Area> display_of_panel() const override;
};

}  // namespace tolvik::platform::capture_panel
