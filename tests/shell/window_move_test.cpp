// A press on the page's drag strip moves the window under a real window
// manager, the way a person drags a title bar.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cmath>

#include "shell/display_support.hpp"
#include "shell/webview_support.hpp"

namespace tolvik::shell::testing {
namespace {

class WindowMoveTest : public WebviewTest {
 protected:
  static void SetUpTestSuite() {
    WebviewTest::SetUpTestSuite();
    ensure_window_manager();
  }
};

void send(Display* display, const std::function<void()>& step) {
  step();
  XSync(display, False);
  for (int i = 0; i < 5; ++i) g_main_context_iteration(nullptr, FALSE);
}

TEST_F(WindowMoveTest, PressingTheDragStripMovesTheWindow) {
  Window& main = open("main");
  // Managed: the window manager has put its frame around the window.
  ASSERT_TRUE(spin_until([&] {
    auto outer = main.outer_size();
    auto inner = main.inner_size();
    return outer && inner && outer->height > inner->height;
  })) << "no window manager framed the window";
  auto start = main.outer_position();
  ASSERT_TRUE(start);

  gint ox = 0, oy = 0;
  gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(main.native_web_view())), &ox, &oy);
  Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  const int x = ox + 50, y = oy + 10;  // inside the 40 px strip
  ASSERT_TRUE(run_js(main, R"(
    window.pressed = false;
    document.addEventListener('mousedown', () => { window.pressed = true; });
    return true;)"));
  send(display, [&] { XTestFakeMotionEvent(display, -1, x, y, CurrentTime); });
  send(display, [&] { XTestFakeButtonEvent(display, 1, True, CurrentTime); });
  // The page has seen the press, so its move request, posted before this
  // answer, has reached the shell: a hand holds the button that long too.
  ASSERT_TRUE(wait_js(main, "return window.pressed"));
  for (int i = 1; i <= 10; ++i) {
    send(display, [&] { XTestFakeMotionEvent(display, -1, x + 12 * i, y + 8 * i, CurrentTime); });
  }
  auto followed = [&] {
    auto now = main.outer_position();
    return now && std::abs(now->x - (start->x + 120)) <= 2 && std::abs(now->y - (start->y + 80)) <= 2;
  };
  // The window manager moves the window from when it has taken the pointer,
  // which on a busy machine may be after the motions above: the hand goes on
  // moving about the end point, a pixel to and fro, until the window has
  // followed, and only then lets go.
  int looks = 0;
  EXPECT_TRUE(spin_until([&] {
    if (followed()) return true;
    if (++looks % 10 == 0) {
      XTestFakeMotionEvent(display, -1, x + 120 - (looks / 10) % 2, y + 80, CurrentTime);
      XSync(display, False);
    }
    return false;
  })) << "the window did not follow the pointer";
  send(display, [&] { XTestFakeButtonEvent(display, 1, False, CurrentTime); });
  EXPECT_TRUE(spin_until(followed)) << "the window left the place it was dragged to";
}

}  // namespace
}  // namespace tolvik::shell::testing
