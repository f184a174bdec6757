/*
 * Tests the shell's windows on a real display: the main window's fixed settings, Shell::run
 * building its windows before calling the set-up, what closing does by label, position and size in
 * physical pixels, panel options reaching the GTK window and the X11 size hints, and the monitor
 * queries. Window changes reach GTK and the window manager later, so the checks poll with
 * spin_until before asserting.
 */
#include <gtest/gtest.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include "shared/console.hpp"
#include "shell/display.hpp"
#include "shell/display_support.hpp"
#include "shell/main_thread.hpp"
#include "shell/webview_support.hpp"

namespace tolvik::shell::testing {
namespace {

// The settings the application's main window is built from; a change to main_window_config must
// change these expectations with it.
TEST(WindowConfig, TheMainWindow) {
  WindowConfig main = main_window_config();
  EXPECT_EQ(main.label, "main");
  EXPECT_EQ(main.page, "index.html");
  EXPECT_EQ(main.title, "Tolvik");
  EXPECT_EQ(main.size.width, 1280);
  EXPECT_EQ(main.size.height, 820);
  ASSERT_TRUE(main.min_size);
  EXPECT_EQ(main.min_size->width, 960);
  EXPECT_EQ(main.min_size->height, 640);
  EXPECT_TRUE(main.resizable && main.decorated && main.visible && main.hide_on_close && main.file_drops);
  EXPECT_FALSE(main.transparent || main.keep_above || main.skip_taskbar || main.utility);
  EXPECT_TRUE(main.grants.open_url && main.grants.reveal_file && main.grants.restart);
}

using ShellWindows = WebviewTest;

TEST_F(ShellWindows, RunBuildsTheWindowsThenTheSetUpAndCtrlQEndsIt) {
  WindowConfig main = main_window_config();
  // The main settings are kept but shrunk, and the least size is dropped.
  main.size = {400, 300};
  main.min_size.reset();
  bool window_existed = false, on_main = false;
  // run is expected to return only once the quit accelerator has fired, with status 0; the flags
  // set inside the set-up are checked after it returns.
  int status = shell->run({main}, [&](Shell& s) -> std::expected<void, std::string> {
    window_existed = s.window("main") != nullptr;
    // Records whether the set-up callback runs on the main thread.
    on_main = main_thread::is_current();
    // The quit accelerator, as the key press would activate it.
    gtk_accel_groups_activate(G_OBJECT(s.window("main")->native_window()), GDK_KEY_q, GDK_CONTROL_MASK);
    return {};
  });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(window_existed);
  EXPECT_TRUE(on_main);
}

// A set-up that returns an error ends run with status 1 and exactly one line on stream 2 that
// carries the error text after "start-up failed: ".
TEST_F(ShellWindows, AFailedSetUpEndsTheRunWithItsText) {
  std::vector<std::string> lines;
  // Only error-stream lines are kept; anything on other streams is ignored.
  shared::console::set_sink([&](int stream, const std::string& line) {
    if (stream == 2) lines.push_back(line);
  });
  int status = shell->run({}, [](Shell&) -> std::expected<void, std::string> { return std::unexpected("disk gone"); });
  // The sink is cleared before the assertions, since it captures the local vector by reference.
  shared::console::set_sink({});
  EXPECT_EQ(status, 1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("start-up failed: disk gone"), std::string::npos) << lines[0];
}

// Closing the main window only hides it and keeps the same Window object; closing another window
// removes its label from the shell.
TEST_F(ShellWindows, ClosingHidesTheMainWindowAndDestroysOthers) {
  WindowConfig config = main_window_config();
  config.size = {400, 300};
  config.min_size.reset();
  ASSERT_TRUE(shell->create_window(config));
  Window& other = open("other", "second.html");
  EXPECT_FALSE(shell->create_window(config));  // one window per label

  Window* main = shell->window("main");
  // The close is sent only once GTK has realized the window.
  ASSERT_TRUE(spin_until([&] { return gtk_widget_get_realized(GTK_WIDGET(main->native_window())); }));
  gtk_window_close(main->native_window());
  ASSERT_TRUE(spin_until([&] { return !main->is_visible(); }));
  // The shell still hands back the same pointer, so references to the main window stay usable
  // after a close.
  EXPECT_EQ(shell->window("main"), main);
  // focus on a hidden window shows it again.
  main->focus();
  EXPECT_TRUE(main->is_visible());

  gtk_window_close(other.native_window());
  // The other window goes away later, so the lookup is polled until the label is gone.
  ASSERT_TRUE(spin_until([&] { return shell->window("other") == nullptr; }));
}

TEST_F(ShellWindows, PositionAndSizeInPhysicalPixels) {
  // The same checks run for a resizable and a fixed-size window, each under its own label, since
  // labels must be unique.
  for (bool resizable : {true, false}) {
    SCOPED_TRACE(resizable ? "resizable" : "fixed size");
    WindowConfig config;
    config.label = resizable ? "resizable" : "fixed";
    config.page = "second.html";
    config.resizable = resizable;
    auto built = shell->create_window(config);
    ASSERT_TRUE(built) << built.error();
    Window& w = **built;
    w.set_position({120, 340});
    w.set_size({500, 200});
    // The position read is the outer (frame) position and the size is the inner size; both are
    // polled until the window manager has applied them.
    ASSERT_TRUE(spin_until([&] {
      auto at = w.outer_position();
      auto size = w.inner_size();
      return at && size && *at == PhysicalPosition{120, 340} && *size == PhysicalSize{500, 200};
    })) << "position or size did not follow: " << (w.outer_position() ? w.outer_position()->x : -1) << ","
        << (w.outer_position() ? w.outer_position()->y : -1) << " "
        << (w.inner_size() ? w.inner_size()->width : -1) << "x" << (w.inner_size() ? w.inner_size()->height : -1);
    w.set_size({640, 128});  // the panel is sized by its page, again and again
    ASSERT_TRUE(spin_until([&] { return w.inner_size() == PhysicalSize{640, 128}; }));
    w.hide();
    EXPECT_FALSE(w.is_visible());
    EXPECT_FALSE(w.outer_position());  // nothing to read while hidden
    // The page load still completes after the window is hidden.
    EXPECT_TRUE(wait_loaded(w));
  }
}

// Each panel option shows up as a GTK property: no decoration, skip taskbar and pager hints, the
// utility type hint, no focus on map, app-paintable for transparency, and the default size.
TEST_F(ShellWindows, PanelOptionsReachTheToolkitWindow) {
  WindowConfig panel;
  panel.label = "capture";
  panel.page = "second.html";
  panel.size = {640, 128};
  panel.decorated = false;
  panel.resizable = false;
  panel.transparent = true;
  panel.keep_above = true;
  panel.skip_taskbar = true;
  panel.utility = true;
  panel.focus_on_show = false;
  panel.visible = false;
  auto built = shell->create_window(panel);
  ASSERT_TRUE(built) << built.error();
  GtkWindow* w = (*built)->native_window();
  EXPECT_FALSE((*built)->is_visible());
  EXPECT_FALSE(gtk_window_get_decorated(w));
  EXPECT_TRUE(gtk_window_get_skip_taskbar_hint(w));
  EXPECT_TRUE(gtk_window_get_skip_pager_hint(w));
  EXPECT_EQ(gtk_window_get_type_hint(w), GDK_WINDOW_TYPE_HINT_UTILITY);
  EXPECT_FALSE(gtk_window_get_focus_on_map(w));
  EXPECT_TRUE(gtk_widget_get_app_paintable(GTK_WIDGET(w)));
  int width = 0, height = 0;
  gtk_window_get_default_size(w, &width, &height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 128);
  EXPECT_TRUE(wait_loaded(**built));  // a hidden window still loads its page
  EXPECT_EQ(*run_js(**built, "return document.body.dataset.page"), "second");

  // Shown, the person cannot resize it: the window manager is told one least
  // and greatest size.
  (*built)->show();
  // Filled by XGetWMNormalHints inside held and read once the wait succeeds.
  XSizeHints hints{};
  auto held = [&] {
    long supplied = 0;
    GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(w));
    // Holds only once the X window exists and its normal hints carry both a least and a greatest
    // size.
    return native && XGetWMNormalHints(GDK_WINDOW_XDISPLAY(native), GDK_WINDOW_XID(native), &hints, &supplied) &&
           (hints.flags & PMinSize) && (hints.flags & PMaxSize);
  };
  ASSERT_TRUE(spin_until(held));
  // The least and greatest sizes are equal in both axes, 640 by 128, which is how a fixed size
  // reaches the window manager.
  EXPECT_EQ(hints.min_width, 640);
  EXPECT_EQ(hints.max_width, 640);
  EXPECT_EQ(hints.min_height, 128);
  EXPECT_EQ(hints.max_height, 128);
  (*built)->hide();
}

// Expects a display with one monitor at scale 1: the monitor under the pointer is the primary one,
// and the point -5,-5 lies on no monitor.
TEST_F(ShellWindows, MonitorsOfTheDisplay) {
  auto primary = primary_monitor();
  ASSERT_TRUE(primary);
  EXPECT_GT(primary->bounds.width, 0);
  EXPECT_GT(primary->bounds.height, 0);
  EXPECT_EQ(primary->scale_factor, 1);
  auto pointer = pointer_position();
  ASSERT_TRUE(pointer);
  auto under = monitor_containing(*pointer);
  ASSERT_TRUE(under);
  EXPECT_EQ(under->bounds, primary->bounds);  // one monitor
  EXPECT_FALSE(monitor_containing({-5, -5}));

  Window& w = open("main");
  auto of_window = monitor_of(w);
  ASSERT_TRUE(of_window);
  EXPECT_EQ(of_window->bounds, primary->bounds);
  w.hide();
  // A hidden window has no monitor.
  EXPECT_FALSE(monitor_of(w));
}

}  // namespace
}  // namespace tolvik::shell::testing
