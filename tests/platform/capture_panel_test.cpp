/*
 * Checks where the capture panel goes and how the panel operations drive it. The pure placement
 * functions come first, with worked numbers. Then init, show, hide and resize run against a
 * FakePanel and FakeDisplays through a PanelContext. LastPlaced holds the position the program
 * last chose, so that show can tell a panel a person dragged from one the program placed. The
 * window commands at the end run the same operations through a HandOver step and turn their
 * failures into AppError values.
 */
#include <gtest/gtest.h>

#include "platform/capture_panel/fake.hpp"
#include "platform/capture_panel/operations.hpp"
#include "platform/capture_panel/placement.hpp"

namespace cp = tolvik::platform::capture_panel;
using cp::Area;
using cp::PixelPoint;
using cp::PixelSize;
using cp::Point;

namespace {

// Bundles the three objects an operation needs; ctx() passes these members, so the checks read the
// state the operation left in them.
struct Rig {
  cp::FakePanel panel;
  cp::FakeDisplays displays;
  cp::LastPlaced placed;
  cp::PanelContext ctx() { return {panel, displays, placed}; }
};

// Large enough that no clamp interferes with the resize arithmetic.
constexpr Area kBig{0, 0, 5000, 3000, 1};

// x is the area's x plus half the spare width, so 100 + (2560 - 1280) / 2 = 740. The panel's
// bottom sits above the area's bottom: 64 pixels on the 1600-high area, and 36 on the 900-high
// areas below.
TEST(PanelPlacement, BottomCentreOfTheWorkArea) {
  struct Case {
    const char* what;
    Area area;
    double w, h;
    PixelPoint want;
  };
  // A panel taller than the area gets the area's top, 30. A wider one gets a negative x with no
  // clamp: (500 - 640) / 2 = -70. Half pixels round away from zero: 0.5 becomes 1, and -3 + 0.5 =
  // -2.5 becomes -3.
  const Case cases[] = {
      {"scale 2 work area", {100, 50, 2560, 1600, 2}, 1280, 256, {100 + 640, 50 + 1280}},
      {"area shorter than the panel keeps the top inside", {10, 30, 800, 200, 1}, 640, 256, {90, 30}},
      {"fallback area", cp::kFallbackArea, 640, 128, {400, 736}},
      {"wider than the area is not clamped", {0, 0, 500, 1000, 1}, 640, 128, {-70, 832}},
      {"halves round away from zero", {0, 0, 641, 900, 1}, 640, 128, {1, 736}},
      {"negative halves round away from zero", {-3, 0, 2, 900, 1}, 1, 128, {-3, 736}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cp::bottom_centre(c.area, c.w, c.h), c.want) << c.what;
  }
}

// Sizes are logical, so a scale 2 area of 2880 by 1800 limits like 1440 by 900. Zero or negative
// asks for the built 640 by 128. On 1440 by 900 the width stays within 96 to 1296 (nine tenths of
// 1440) and the height within 40 to 630 (seven tenths of 900). The floors win over the fractions:
// a 100-wide area gives 96, not 90, and a 100-high area still allows 128.
TEST(PanelPlacement, ResizeClampsToTheWorkArea) {
  struct Case {
    const char* what;
    Area area;
    double w, h;
    PixelSize want;
  };
  const Area plain{0, 0, 1440, 900, 1};
  const Case cases[] = {
      {"zero asks for the built size", plain, 0, 0, {640, 128}},
      {"negative too", plain, -5, -1, {640, 128}},
      {"too wide", plain, 5000, 128, {1296, 128}},
      {"too low", plain, 640, 10, {640, 40}},
      {"too high", plain, 640, 2000, {640, 630}},
      {"too narrow", plain, 20, 128, {96, 128}},
      {"a 100-pixel-wide area allows 96, not 90", {0, 0, 200, 900, 2}, 5000, 100, {96, 100}},
      {"zero width on a narrow area", {0, 0, 200, 900, 2}, 0, 100, {96, 100}},
      {"a short area still allows 128", {0, 0, 1440, 100, 1}, 640, 5000, {640, 128}},
      {"scale 2 limits in logical pixels", {0, 0, 2880, 1800, 2}, 5000, 5000, {1296, 630}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cp::clamp_logical_size(c.area, c.w, c.h), c.want) << c.what;
  }
}

// outer is the current size in physical pixels and logical the new one, and the old bottom centre
// is kept. Growing from 128 to 300 at y 700 gives 700 + 128 - 300 = 528; narrowing from 640 to 320
// at x 400 gives 400 + 320 - 160 = 560. The result is then pushed inside the area: a right edge of
// 1520 on a 1440 area moves x to 800. At scale 2, 640 by 300 counts as 1280 by 600, giving y =
// 1000 + 256 - 600 = 656.
TEST(PanelPlacement, ResizeKeepsBottomCentreInsideTheArea) {
  struct Case {
    const char* what;
    Area area;
    Point at;
    PixelSize outer, logical;
    PixelPoint want;
  };
  const Case cases[] = {
      {"grows upward", kBig, {400, 700}, {640, 128}, {640, 300}, {400, 528}},
      {"narrower stays centred", kBig, {400, 700}, {640, 128}, {320, 128}, {560, 700}},
      {"kept off the top", {0, 100, 1440, 900, 1}, {400, 150}, {640, 128}, {640, 400}, {400, 100}},
      {"kept off the right", {0, 0, 1440, 900, 1}, {1000, 500}, {400, 128}, {640, 128}, {800, 500}},
      {"kept off the left", {0, 0, 1440, 900, 1}, {-300, 500}, {400, 128}, {640, 128}, {0, 500}},
      {"kept off the bottom", {0, 0, 1440, 900, 1}, {400, 850}, {640, 128}, {640, 128}, {400, 772}},
      {"scale 2", {0, 0, 2880, 1800, 2}, {800, 1000}, {1280, 256}, {640, 300}, {800, 656}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cp::resized_position(c.area, c.at, c.outer, c.logical), c.want) << c.what;
  }
}

// A person moved the panel only when x or y differs by more than two pixels; a shift of exactly
// two still counts as the program's own position.
TEST(PanelPlacement, DraggedMoreThanTwoPixels) {
  const PixelPoint last{100, 200};
  EXPECT_FALSE(cp::moved_by_person(last, {100, 200}));
  EXPECT_FALSE(cp::moved_by_person(last, {102, 198}));
  EXPECT_TRUE(cp::moved_by_person(last, {103, 200}));
  EXPECT_TRUE(cp::moved_by_person(last, {100, 197}));
}

// With no displays the fallback area is used. Otherwise it is the work area of the display under
// the pointer, or of the first listed display when the pointer cannot be read or lies on none.
TEST(CursorArea, PointerDisplayThenPrimaryThenFallback) {
  cp::FakeDisplays d;
  EXPECT_EQ(cp::cursor_area(d), cp::kFallbackArea);
  const Area left_work{0, 30, 1920, 1050, 1};
  const Area right_work{1920, 0, 2560, 1600, 2};
  d.displays = {{{0, 0, 1920, 1080, 1}, left_work}, {{1920, 0, 2560, 1600, 2}, right_work}};
  EXPECT_EQ(cp::cursor_area(d), left_work) << "pointer unreadable";
  d.pointer = Point{2000, 10};
  EXPECT_EQ(cp::cursor_area(d), right_work);
  d.pointer = Point{-50, -50};
  EXPECT_EQ(cp::cursor_area(d), left_work) << "pointer on no display";
}

// The built 640 by 128 at scale 2 is 1280 by 256, so x = (2560 - 1280) / 2 = 640 and the bottom
// stays 64 pixels above 1600. The chosen place is also stored in LastPlaced.
TEST(PanelInit, HidesAndPlacesAtTheBuiltSize) {
  Rig r;
  r.displays.pointer = Point{10, 10};
  r.displays.displays = {{{0, 0, 2560, 1600, 2}, {0, 0, 2560, 1600, 2}}};
  r.panel.visible = true;
  ASSERT_TRUE(cp::init(r.ctx(), [] { return std::expected<void, std::string>{}; }));
  EXPECT_FALSE(r.panel.visible);
  ASSERT_EQ(r.panel.moves.size(), 1u);
  EXPECT_EQ(r.panel.moves[0], (PixelPoint{640, 1600 - 256 - 64}));
  EXPECT_EQ(r.placed.get(), r.panel.moves[0]);
}

// A failed build is reported with its own text appended and makes no call on the panel.
TEST(PanelInit, BuildFailureIsReported) {
  Rig r;
  auto result = cp::init(r.ctx(), [] { return std::expected<void, std::string>(std::unexpect, "no webview"); });
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "could not build the capture panel: no webview");
  EXPECT_TRUE(r.panel.calls.empty());
}

// LastPlaced holds (400, 736). A panel found within two pixels of it is moved to (400, 736) before
// showing, while one dragged three pixels is left where it is; both end up shown.
TEST(PanelShow, ReplacedUnlessDraggedAway) {
  struct Case {
    double dx;
    bool replaced;
  };
  for (const auto c : {Case{0, true}, Case{2, true}, Case{-2, true}, Case{3, false}, Case{-3, false}}) {
    Rig r;
    r.displays.displays = {{{0, 0, 1440, 900, 1}, {0, 0, 1440, 900, 1}}};
    r.placed.set({400, 736});
    r.panel.position = Point{400 + c.dx, 736};
    ASSERT_TRUE(cp::show(r.ctx()));
    EXPECT_EQ(!r.panel.moves.empty(), c.replaced) << "dragged " << c.dx;
    EXPECT_TRUE(r.panel.visible);
    if (c.replaced) {
      EXPECT_EQ(r.panel.moves.back(), (PixelPoint{400, 736}));
    }
  }
}

// With nothing placed yet, or with a placement but an unreadable position, show places the panel
// once at the fallback area's bottom centre, since no display is listed.
TEST(PanelShow, FirstShowAndUnreadablePositionPlace) {
  // Nothing placed yet, or a position that cannot be read: not moved.
  for (bool position_known : {true, false}) {
    Rig r;
    if (!position_known) {
      r.placed.set({5, 5});
      r.panel.position.reset();
    }
    ASSERT_TRUE(cp::show(r.ctx()));
    ASSERT_EQ(r.panel.moves.size(), 1u);
    EXPECT_EQ(r.panel.moves[0], (PixelPoint{400, 736})) << "no display: the fallback area";
  }
  // An unreadable size skips placing altogether, but the panel is still shown.
  Rig r;
  r.panel.size.reset();
  ASSERT_TRUE(cp::show(r.ctx()));
  EXPECT_TRUE(r.panel.moves.empty()) << "an unreadable size leaves the panel where it is";
  EXPECT_TRUE(r.panel.visible);
}

// A panel missing from its component gives PanelNotFound in the error text and is never shown.
TEST(PanelShow, MissingPanel) {
  Rig r;
  r.panel.in_component = false;
  auto result = cp::show(r.ctx());
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "no capture panel: PanelNotFound");
  EXPECT_FALSE(r.panel.visible);
}

// Hiding a panel that is already hidden, or missing, makes no calls; a shown one gets resign_key
// first, then hide.
TEST(PanelHide, ResignsAndOrdersOutOnlyWhenShown) {
  Rig r;
  cp::hide(r.ctx());
  EXPECT_TRUE(r.panel.calls.empty());
  r.panel.visible = true;
  cp::hide(r.ctx());
  EXPECT_EQ(r.panel.calls, (std::vector<std::string>{"resign_key", "hide"}));
  Rig missing;
  missing.panel.in_component = false;
  missing.panel.visible = true;
  cp::hide(missing.ctx());
  EXPECT_TRUE(missing.panel.calls.empty());
}

// panel_on names display 0, so the bottom centre is kept within kBig: 700 + 128 - 300 = 528. The
// new position also becomes LastPlaced.
TEST(PanelResize, KeepsBottomCentreAndRemembers) {
  Rig r;
  r.displays.displays = {{{0, 0, 5000, 3000, 1}, kBig}};
  r.displays.panel_on = 0;
  r.panel.position = Point{400, 700};
  ASSERT_TRUE(cp::resize(r.ctx(), 640, 300));
  EXPECT_EQ(r.panel.size, (PixelSize{640, 300}));
  EXPECT_EQ(r.panel.moves.back(), (PixelPoint{400, 528}));
  EXPECT_EQ(r.placed.get(), (PixelPoint{400, 528}));
}

// With no display named for the panel and no readable position, the area comes from the displays
// as for cursor_area. A zero request gives the built size times the panel's scale, 1280 by 256,
// placed at that area's bottom centre.
TEST(PanelResize, FallsBackToThePointerDisplay) {
  Rig r;
  r.displays.displays = {{{0, 0, 2880, 1800, 2}, {0, 0, 2880, 1800, 2}}};
  r.panel.scale = 2;
  r.panel.position.reset();
  ASSERT_TRUE(cp::resize(r.ctx(), 0, 0));
  EXPECT_EQ(r.panel.size, (PixelSize{1280, 256}));
  EXPECT_EQ(r.panel.moves.back(), cp::bottom_centre({0, 0, 2880, 1800, 2}, 1280, 256));
}

// A refused resize returns the shell's text, moves nothing and stores nothing. A window that no
// longer exists counts as success and gets no calls.
TEST(PanelResize, RefusalAndMissingWindow) {
  Rig r;
  r.panel.refuse_resize = "too big";
  auto result = cp::resize(r.ctx(), 640, 300);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "too big");
  EXPECT_TRUE(r.panel.moves.empty());
  EXPECT_FALSE(r.placed.get());

  Rig gone;
  gone.panel.window_exists = false;
  EXPECT_TRUE(cp::resize(gone.ctx(), 640, 300));
  EXPECT_TRUE(gone.panel.calls.empty());
}

}  // namespace

#include "platform_support.hpp"
#include "platform/capture_panel/window_commands.hpp"

namespace {

// hand_over runs each step at once and counts it, or, while refuse is set, returns an error
// without running the step; it reads this rig's own fields.
struct CommandRig : Rig {
  bool refuse = false;
  int handed = 0;
  cp::HandOver hand_over = [this](const std::function<void()>& step) -> std::expected<void, std::string> {
    if (refuse) return std::unexpected("the main thread did not answer");
    ++handed;
    step();
    return {};
  };
  tolvik::testing::RecordedEvents events;
  tolvik::platform::selection::EmittedSelections emitted;
};

using tolvik::shared::error::AppError;

// capture-shown is emitted, with payload null, only after a successful show. A missing panel or a
// refused hand-over becomes an internal AppError with the same text, and the missing panel emits
// nothing.
TEST(PanelCommands, ShowEmitsCaptureShownOnlyWhenShown) {
  CommandRig r;
  ASSERT_TRUE(cp::show_capture_window(r.hand_over, r.ctx(), r.events));
  EXPECT_TRUE(r.panel.visible);
  EXPECT_EQ(r.events.payloads_of("tolvik://capture-shown"), (std::vector<std::string>{"null"}));

  CommandRig missing;
  missing.panel.in_component = false;
  EXPECT_EQ(cp::show_capture_window(missing.hand_over, missing.ctx(), missing.events).error(),
            AppError::internal("no capture panel: PanelNotFound"));
  EXPECT_TRUE(missing.events.all.empty());

  CommandRig refused;
  refused.refuse = true;
  EXPECT_EQ(cp::show_capture_window(refused.hand_over, refused.ctx(), refused.events).error(),
            AppError::internal("the main thread did not answer"));
}

// The sent-selection keys are cleared before the hand-over. So they end up empty when the panel
// was already hidden (one hand-over, no panel calls), and even when the hand-over is refused.
TEST(PanelCommands, HideForgetsSelectionsEvenWhenAlreadyHidden) {
  CommandRig r;
  r.emitted.keys.lock()->insert("sent");
  ASSERT_TRUE(cp::hide_capture_window(r.hand_over, r.ctx(), r.emitted));
  EXPECT_TRUE(r.emitted.keys.lock()->empty());
  EXPECT_EQ(r.handed, 1);
  EXPECT_TRUE(r.panel.calls.empty()) << "already hidden";

  r.refuse = true;
  r.emitted.keys.lock()->insert("sent");
  EXPECT_FALSE(cp::hide_capture_window(r.hand_over, r.ctx(), r.emitted));
  EXPECT_TRUE(r.emitted.keys.lock()->empty()) << "forgotten before the hand-over";
}

// Zero asks for the built 640 by 128, and a refusal's text passes through as an internal AppError.
TEST(PanelCommands, ResizeFailsWithTheShellsText) {
  CommandRig r;
  ASSERT_TRUE(cp::resize_capture_window(r.hand_over, r.ctx(), 0, 0));
  EXPECT_EQ(r.panel.size, (PixelSize{640, 128}));
  r.panel.refuse_resize = "cannot resize";
  EXPECT_EQ(cp::resize_capture_window(r.hand_over, r.ctx(), 10, 10).error(), AppError::internal("cannot resize"));
}

}  // namespace
