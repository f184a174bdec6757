/*
 * Exercises DropTracker as a drag passes over the window. The first motion asks for the dragged
 * paths and stays silent until they arrive, which emits Enter; later motions emit Over. A leave
 * waits for settle_leave, and a drop or a new motion cancels it. A drop asks for the paths again
 * and emits Drop once they come. Also checks how a URI list becomes local paths and which page
 * event each DragEvent becomes.
 */
#include <gtest/gtest.h>

#include "shell/drag_events.hpp"
#include "shell/drop_tracker.hpp"

namespace tolvik::shell {
namespace {

const std::vector<std::string> kPaths{"/home/a/x.png", "/home/a/dir"};

TEST(DropTracker, EnterOverDrop) {
  DropTracker t;
  // The first motion only requests the paths; no page event is due until they arrive.
  auto first = t.motion({10, 20});
  EXPECT_TRUE(first.request_paths);
  EXPECT_FALSE(first.event);
  EXPECT_FALSE(t.motion({11, 21}).event);  // no over before the enter
  auto enter = t.paths_arrived(kPaths);
  ASSERT_TRUE(enter.event);
  // Enter carries the paths and the latest position, (11, 21), not the first one.
  EXPECT_EQ(*enter.event, (DragEvent{DragKind::Enter, kPaths, {11, 21}}));
  auto over = t.motion({30, 40});
  EXPECT_FALSE(over.request_paths);
  EXPECT_EQ(*over.event, (DragEvent{DragKind::Over, {}, {30, 40}}));

  // GTK's leave right before the drop must not become an event.
  t.leave();
  // The drop asks for paths again, and settle_leave then reports nothing for the pending leave.
  auto drop = t.drop({31, 41});
  EXPECT_TRUE(drop.request_paths);
  EXPECT_FALSE(t.settle_leave());
  EXPECT_TRUE(t.dropping());
  auto dropped = t.paths_arrived(kPaths);
  EXPECT_EQ(*dropped.event, (DragEvent{DragKind::Drop, kPaths, {31, 41}}));
  // Once Drop is emitted, the drag is over.
  EXPECT_FALSE(t.active());
}

TEST(DropTracker, LeavingWithoutDropping) {
  DropTracker t;
  t.motion({1, 1});
  t.paths_arrived(kPaths);
  t.leave();
  EXPECT_EQ(*t.settle_leave(), (DragEvent{DragKind::Leave, {}, {}}));
  EXPECT_FALSE(t.active());
  EXPECT_FALSE(t.settle_leave());  // once

  // A leave undone by a motion in the same turn (re-entering) is no leave.
  t.motion({1, 1});
  t.paths_arrived(kPaths);
  t.leave();
  t.motion({2, 2});
  EXPECT_FALSE(t.settle_leave());
  EXPECT_TRUE(t.active());
}

TEST(DropTracker, LeaveBeforePathsArriveIsSilent) {
  DropTracker t;
  t.motion({1, 1});
  t.leave();
  EXPECT_FALSE(t.settle_leave());
  EXPECT_FALSE(t.active());
  EXPECT_FALSE(t.paths_arrived(kPaths).event);  // the late answer is ignored
}

TEST(DropTracker, UriListToAbsolutePaths) {
  auto paths = paths_from_uri_list(
      "# comment\r\nfile:///home/a/x%20y.png\r\nhttps://example.com/f.png\r\n"
      "file://localhost/tmp/z\nfile://elsewhere/tmp/remote\nnot a uri\n\nfile:///home/%E5%B0%8F.txt");
  // Comments, other schemes, remote hosts, non-URIs and blank lines are dropped. A localhost host
  // counts as local, percent-escapes decode to bytes, and both CRLF and LF end a line.
  EXPECT_EQ(paths, (std::vector<std::string>{"/home/a/x y.png", "/tmp/z", "/home/\xE5\xB0\x8F.txt"}));
  EXPECT_TRUE(paths_from_uri_list("").empty());
}

TEST(DragEvents, PageEventsForEachKind) {
  // Positions are written as doubles, so 2 becomes 2.0. Over carries no paths, and Leave's payload
  // is null.
  const std::tuple<DragEvent, const char*, const char*> cases[] = {
      {{DragKind::Enter, {"/a"}, {1.5, 2}}, "tolvik://drag-enter", R"({"paths":["/a"],"position":{"x":1.5,"y":2.0}})"},
      {{DragKind::Over, {}, {3, 4}}, "tolvik://drag-over", R"({"position":{"x":3.0,"y":4.0}})"},
      {{DragKind::Drop, {"/a", "/b"}, {5, 6}}, "tolvik://drag-drop",
       R"({"paths":["/a","/b"],"position":{"x":5.0,"y":6.0}})"},
      {{DragKind::Leave, {}, {}}, "tolvik://drag-leave", "null"},
  };
  for (const auto& [event, name, payload] : cases) {
    auto page = page_event_for(event);
    EXPECT_EQ(model::events::name_of(page.event), name);
    EXPECT_EQ(page.payload_json, payload);
  }
}

}  // namespace
}  // namespace tolvik::shell
