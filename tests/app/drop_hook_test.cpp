/*
 * Checks how on_window_event handles drag events on a window. Only a Drop makes the dropped paths
 * permitted by AllowedSources. Only a Drop on the "capture" window also offers those paths to the
 * desktop, which the test waits for. No case writes to the log, and a drop with no sources
 * registered is still offered.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/app_support.hpp"
#include "app/drop_hook.hpp"

namespace tolvik::app::testing {
namespace {

using shell::DragEvent;
using shell::DragKind;
using shell::WindowEvent;

const std::filesystem::path kDataDir = "/data/tolvik";
const std::vector<std::string> kDropped = {"/home/me/a.txt", "/home/me/b.png", "/home/me/folder"};

TEST(DropHook, ADropMakesItsPathsPermittedAndOnTheCapturePanelOffersThem) {
  struct Case {
    const char* label;
    DragKind kind;
    bool permitted;
    std::size_t offers;
  };
  const Case cases[] = {
      {"main", DragKind::Drop, true, 0},       {"capture", DragKind::Drop, true, 1},
      {"main", DragKind::Enter, false, 0},     {"capture", DragKind::Enter, false, 0},
      {"capture", DragKind::Over, false, 0},   {"capture", DragKind::Leave, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.label) + " " + std::to_string(static_cast<int>(c.kind)));
    Log log;
    FakeDesktop desktop(log);
    attachment::AllowedSources sources;
    // Leave and Over carry no paths here, while Enter carries the full list, so a permitted path
    // can only come from the event kind itself and not from an empty list.
    DragEvent drag{c.kind, c.kind == DragKind::Leave || c.kind == DragKind::Over ? std::vector<std::string>{} : kDropped,
                   {10, 20}};

    on_window_event(WindowEvent{c.label, drag}, &sources, desktop);

    // Each dropped path is checked against the case's expectation, and the path is named in any
    // failure.
    for (const auto& path : kDropped) EXPECT_EQ(sources.permits(path, kDataDir), c.permitted) << path;
    if (c.offers > 0) {
      auto offers = desktop.wait_for_offers(c.offers);
      // Exactly one offer must arrive, and it must hold all three dropped paths in their original
      // order.
      ASSERT_EQ(offers.size(), 1u);
      EXPECT_EQ(offers[0], kDropped);
    } else {
      // A drop thread would have had time to report by now.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      EXPECT_TRUE(desktop.offers().empty());
    }
    EXPECT_TRUE(log.entries().empty());
  }
}

TEST(DropHook, ADropBeforeTheSourcesAreRegisteredIsStillOfferedToThePanel) {
  Log log;
  FakeDesktop desktop(log);
  // A null sources pointer stands for sources that are not registered yet. The drop on the capture
  // window must still produce one offer.
  on_window_event(WindowEvent{"capture", DragEvent{DragKind::Drop, kDropped, {0, 0}}}, nullptr, desktop);
  EXPECT_EQ(desktop.wait_for_offers(1).size(), 1u);
}

}  // namespace
}  // namespace tolvik::app::testing
