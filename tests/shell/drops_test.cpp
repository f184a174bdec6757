// File drags from another window onto a shell window, driven through XTest
// on the test display like a person with a mouse.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include "shell/display_support.hpp"
#include "shell/webview_support.hpp"

namespace tolvik::shell::testing {
namespace {

using nlohmann::json;

// A small window that offers two file URIs when dragged from.
class DragSource {
 public:
  DragSource() {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_move(GTK_WINDOW(window_), 600, 0);
    gtk_window_set_default_size(GTK_WINDOW(window_), 100, 100);
    GtkWidget* box = gtk_event_box_new();
    gtk_container_add(GTK_CONTAINER(window_), box);
    GtkTargetEntry uris{const_cast<gchar*>("text/uri-list"), 0, 0};
    gtk_drag_source_set(box, GDK_BUTTON1_MASK, &uris, 1, GDK_ACTION_COPY);
    g_signal_connect(box, "drag-data-get", G_CALLBACK(offer), nullptr);
    gtk_widget_show_all(window_);
  }
  ~DragSource() { gtk_widget_destroy(window_); }
  bool mapped() const { return gtk_widget_get_mapped(window_); }

  static void offer(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer) {
    const gchar* list[] = {"file:///tmp/a%20b.txt", "file:///tmp/dir", nullptr};
    gtk_selection_data_set_uris(data, const_cast<gchar**>(list));
  }

 private:
  GtkWidget* window_;
};

class Mouse {
 public:
  Mouse() : display_(gdk_x11_display_get_xdisplay(gdk_display_get_default())) {}
  void move(int x, int y) { send([&] { XTestFakeMotionEvent(display_, -1, x, y, CurrentTime); }); }
  void press() { send([&] { XTestFakeButtonEvent(display_, 1, True, CurrentTime); }); }
  void release() { send([&] { XTestFakeButtonEvent(display_, 1, False, CurrentTime); }); }
  // Moves in small steps, as a hand does, so every window sees the way.
  void glide(int x0, int y0, int x1, int y1) {
    for (int i = 1; i <= 10; ++i) move(x0 + (x1 - x0) * i / 10, y0 + (y1 - y0) * i / 10);
  }

 private:
  template <class F>
  void send(F f) {
    f();
    XFlush(display_);
    // Let GTK read and answer what this step caused before the next one.
    XSync(display_, False);
    for (int i = 0; i < 5; ++i) g_main_context_iteration(nullptr, FALSE);
  }
  Display* display_;
};

class DropsTest : public WebviewTest {
 protected:
  Window& target() {
    Window& main = open("main");
    main.set_position({0, 0});
    main.set_size({400, 300});
    EXPECT_TRUE(spin_until([&] { return main.outer_position() == PhysicalPosition{0, 0}; }));
    EXPECT_TRUE(run_js(main, R"(
      window.heard = []; window.domDrops = 0;
      for (const name of ['tolvik://drag-enter', 'tolvik://drag-over', 'tolvik://drag-drop', 'tolvik://drag-leave'])
        await window.__TOLVIK__.listen(name, (e) => window.heard.push(e.event));
      for (const name of ['dragenter', 'dragover', 'drop'])
        document.addEventListener(name, () => window.domDrops++, true);
      window.lastDrop = null;
      await window.__TOLVIK__.listen('tolvik://drag-drop', (e) => { window.lastDrop = e.payload; });
      return true;)"));
    return main;
  }
  bool saw(DragKind kind) {
    for (const auto& e : window_events)
      if (e.drag.kind == kind) return true;
    return false;
  }
};

TEST_F(DropsTest, ADropReachesTheHookAndThePage) {
  Window& main = target();
  DragSource source;
  ASSERT_TRUE(spin_until([&] { return source.mapped(); }));
  Mouse mouse;
  mouse.move(650, 50);
  mouse.press();
  mouse.glide(650, 50, 200, 150);
  ASSERT_TRUE(spin_until([&] { return saw(DragKind::Enter); }));
  mouse.glide(200, 150, 220, 160);
  ASSERT_TRUE(spin_until([&] { return saw(DragKind::Over); }));
  mouse.release();
  ASSERT_TRUE(spin_until([&] { return saw(DragKind::Drop); }));

  const std::vector<std::string> paths{"/tmp/a b.txt", "/tmp/dir"};
  const WindowEvent& drop = window_events.back();
  EXPECT_EQ(drop.label, "main");
  EXPECT_EQ(drop.drag.kind, DragKind::Drop);
  EXPECT_EQ(drop.drag.paths, paths);
  EXPECT_EQ(drop.drag.position, (PhysicalPosition{220, 160}));
  EXPECT_EQ(window_events.front().drag.kind, DragKind::Enter);
  EXPECT_EQ(window_events.front().drag.paths, paths);
  EXPECT_FALSE(saw(DragKind::Leave));  // GTK's leave before the drop is not one

  ASSERT_TRUE(wait_js(main, "return window.lastDrop !== null"));
  EXPECT_EQ(*run_js(main, "return window.lastDrop"),
            json::parse(R"({"paths":["/tmp/a b.txt","/tmp/dir"],"position":{"x":220.0,"y":160.0}})"));
  EXPECT_EQ(*run_js(main, "return window.heard[0]"), "tolvik://drag-enter");
  EXPECT_EQ(*run_js(main, "return window.heard.at(-1)"), "tolvik://drag-drop");
  EXPECT_EQ(*run_js(main, "return window.domDrops"), 0);  // the page's own drop handling never ran
  EXPECT_EQ(*run_js(main, "return location.href"), "tolvik-app://localhost/index.html");
}

TEST_F(DropsTest, LeavingWithoutDroppingEndsWithALeave) {
  Window& main = target();
  DragSource source;
  ASSERT_TRUE(spin_until([&] { return source.mapped(); }));
  Mouse mouse;
  mouse.move(650, 50);
  mouse.press();
  mouse.glide(650, 50, 200, 150);
  ASSERT_TRUE(spin_until([&] { return saw(DragKind::Enter); }));
  mouse.glide(200, 150, 650, 50);
  ASSERT_TRUE(spin_until([&] { return saw(DragKind::Leave); }));
  mouse.release();
  ASSERT_TRUE(wait_js(main, "return window.heard.at(-1) === 'tolvik://drag-leave'"));
  EXPECT_FALSE(saw(DragKind::Drop));
}

}  // namespace
}  // namespace tolvik::shell::testing
