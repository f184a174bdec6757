// The real application's main window on a private X display: its Chinese
// texts are drawn with glyphs of an installed font, not empty boxes, and a
// file dragged from another window onto a record's card becomes an
// attachment of that record.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>
#include <utility>

#include "e2e/e2e_support.hpp"

namespace tolvik::testing {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// Draws a few of the page's own characters in the page's font and compares
// them with a private-use code point no font has: a character without a
// glyph comes out as that same missing-glyph box.
const char* kGlyphScript = R"(
  const until = async (test) => {
    for (let i = 0; i < 300 && !test(); i++) await new Promise((r) => setTimeout(r, 100));
    return test();
  };
  await until(() => document.querySelector('nav[aria-label="Main navigation"]'));
  const font = getComputedStyle(document.body).fontFamily;
  const draw = (text) => {
    const canvas = document.createElement('canvas');
    canvas.width = 64;
    canvas.height = 64;
    const g = canvas.getContext('2d');
    g.font = '40px ' + font;
    g.fillText(text, 4, 48);
    return Array.from(g.getImageData(0, 0, 64, 64).data).join(',');
  };
  const box = draw('\uE000');
  const chars = ['还', '档', '项', '⧉'];
  return {font, drawn: chars.filter((c) => draw(c) !== box), distinct: new Set(chars.map(draw)).size};
)";

// Opens the inbox and answers where the seeded record's card is, in page
// pixels, with the page's pixel ratio.
const char* kFindCardScript = R"(
  history.pushState(null, '', '/inbox');
  dispatchEvent(new PopStateEvent('popstate'));
  const zone = () => [...document.querySelectorAll('.file-drop-zone')].find((z) => z.textContent.includes('报销单'));
  for (let i = 0; i < 300 && !zone(); i++) await new Promise((r) => setTimeout(r, 100));
  const found = zone();
  if (!found) return {error: 'no card for the record on the inbox page'};
  // The drop the page hears, to tell where it landed should the file not arrive.
  window.lastFileDrop = null;
  await window.__TOLVIK__.listen('tolvik://drag-drop', (e) => (window.lastFileDrop = e.payload));
  // The list may still settle (counts, chips, fonts): wait for the card to stay put.
  let r = found.getBoundingClientRect();
  for (let i = 0; i < 50; i++) {
    await new Promise((done) => setTimeout(done, 300));
    const now = found.getBoundingClientRect();
    if (now.left === r.left && now.top === r.top) break;
    r = now;
  }
  return {x: r.left + r.width / 2, y: r.top + Math.min(r.height / 2, 20), ratio: devicePixelRatio};
)";

// Waits up to 30 s for the record to hold an attachment and answers their
// names; without one, where the drop landed.
const char* kAttachmentsScript = R"(
  for (let i = 0; i < 300; i++) {
    const items = await window.__TOLVIK__.invoke('list_all_items', {});
    const item = items.find((x) => x.title === '报销单');
    if (item && item.attachments.length > 0) return item.attachments.map((a) => a.name);
    await new Promise((r) => setTimeout(r, 100));
  }
  const drop = window.lastFileDrop;
  const hit = drop && document.elementFromPoint(drop.position.x / devicePixelRatio, drop.position.y / devicePixelRatio);
  return {drop, landedOn: hit ? hit.outerHTML.slice(0, 120) : null};
)";

// Lets this process's GTK answer the drag for a while.
void pump(std::chrono::milliseconds how_long) {
  auto until = std::chrono::steady_clock::now() + how_long;
  while (std::chrono::steady_clock::now() < until) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    std::this_thread::sleep_for(5ms);
  }
}

// A small window of this test process that offers one file when dragged from.
class DragSource {
 public:
  explicit DragSource(std::string uri) : uri_(std::move(uri)) {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window_), "drag source");
    // Right of the centred 1280 px main window on the 1920 px display.
    gtk_window_move(GTK_WINDOW(window_), 1700, 500);
    gtk_window_set_default_size(GTK_WINDOW(window_), 120, 120);
    GtkWidget* box = gtk_event_box_new();
    gtk_container_add(GTK_CONTAINER(window_), box);
    GtkTargetEntry uris{const_cast<gchar*>("text/uri-list"), 0, 0};
    gtk_drag_source_set(box, GDK_BUTTON1_MASK, &uris, 1, GDK_ACTION_COPY);
    g_signal_connect(box, "drag-data-get", G_CALLBACK(offer), this);
    g_signal_connect(box, "drag-begin", G_CALLBACK(began), this);
    g_signal_connect(box, "drag-end", G_CALLBACK(ended), this);
    gtk_widget_show_all(window_);
  }
  ~DragSource() {
    if (drag_ != nullptr) g_object_unref(drag_);
    gtk_widget_destroy(window_);
  }

  // The window under the pointer has answered the drag and will take a drop.
  bool accepted() const { return drag_ != nullptr && gdk_drag_context_get_selected_action(drag_) != 0; }
  // The file was handed over and the drag is over.
  bool delivered() const { return offered_ && ended_; }

  // The window's centre on the screen, once it is mapped.
  std::optional<std::pair<int, int>> centre() const {
    if (!gtk_widget_get_mapped(window_)) return std::nullopt;
    int x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(window_), &x, &y);
    return std::pair{x + 60, y + 60};
  }

 private:
  static void offer(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer self) {
    auto* source = static_cast<DragSource*>(self);
    const gchar* list[] = {source->uri_.c_str(), nullptr};
    gtk_selection_data_set_uris(data, const_cast<gchar**>(list));
    source->offered_ = true;
  }
  static void began(GtkWidget*, GdkDragContext* drag, gpointer self) {
    auto* source = static_cast<DragSource*>(self);
    if (source->drag_ != nullptr) g_object_unref(source->drag_);
    source->drag_ = GDK_DRAG_CONTEXT(g_object_ref(drag));
  }
  static void ended(GtkWidget*, GdkDragContext*, gpointer self) { static_cast<DragSource*>(self)->ended_ = true; }

  std::string uri_;
  GtkWidget* window_;
  GdkDragContext* drag_ = nullptr;
  bool offered_ = false;
  bool ended_ = false;
};

class Mouse {
 public:
  Mouse() : display_(gdk_x11_display_get_xdisplay(gdk_display_get_default())) {}
  void move(int x, int y) { send([&] { XTestFakeMotionEvent(display_, -1, x, y, CurrentTime); }); }
  void press() { send([&] { XTestFakeButtonEvent(display_, 1, True, CurrentTime); }); }
  void release() { send([&] { XTestFakeButtonEvent(display_, 1, False, CurrentTime); }); }
  // Moves in small steps, as a hand does, so every window sees the way.
  void glide(int x0, int y0, int x1, int y1) {
    for (int i = 1; i <= 20; ++i) move(x0 + (x1 - x0) * i / 20, y0 + (y1 - y0) * i / 20);
  }

 private:
  template <class F>
  void send(F f) {
    f();
    XFlush(display_);
    XSync(display_, False);
    pump(40ms);
  }
  ::Display* display_;
};

// This process's own connection to the test display, closed before the
// display goes so nothing reads a connection whose server has ended.
struct GtkOnDisplay {
  bool up = gtk_init_check(nullptr, nullptr);
  ~GtkOnDisplay() {
    if (!up) return;
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    gdk_display_close(gdk_display_get_default());
  }
};

// The top-left corner of a window's client area on the screen, asked of the
// X server itself (xdotool's answer is off by the frame under some window
// managers).
std::pair<int, int> window_origin(const std::string& window) {
  ::Display* x = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  int rx = 0, ry = 0;
  ::Window child = 0;
  XTranslateCoordinates(x, std::stoul(window), DefaultRootWindow(x), 0, 0, &rx, &ry, &child);
  return {rx, ry};
}

TEST(MainWindow, DrawsChineseTextWithGlyphsNotBoxes) {
  auto display = start_display();
  ASSERT_TRUE(display);
  TempDir dir;
  setenv("TOLVIK_DATA_DIR", (dir / "data").c_str(), 1);
  Spawned app({built_program("tolvik"), "--debug-page-script", write_script(dir / "glyphs.js", kGlyphScript)});

  // Every character differs from the missing-glyph box and from the others.
  auto lines = lines_until(app, "[tolvik] page script");
  ASSERT_FALSE(lines.empty());
  auto glyphs = json::parse(page_script_value(lines.back()), nullptr, false);
  ASSERT_TRUE(glyphs.is_object()) << lines.back();
  EXPECT_EQ(glyphs["drawn"], json::parse(R"(["还", "档", "项", "⧉"])")) << glyphs.dump();
  EXPECT_EQ(glyphs["distinct"], 4) << glyphs.dump();
  std::string window = find_window("Tolvik");
  ASSERT_FALSE(window.empty()) << "no window named Tolvik";
  if (const char* shots = std::getenv("TOLVIK_SHOTS_DIR")) {
    std::this_thread::sleep_for(1s);
    run_process({"/usr/bin/import", "-window", window, (std::filesystem::path(shots) / "main-window.png").string()});
  }
  EXPECT_TRUE(quit_with_ctrl_q(app, window));
}

TEST(MainWindow, AFileDroppedOnARecordsCardBecomesItsAttachment) {
  auto display = start_display();
  ASSERT_TRUE(display);
  GtkOnDisplay gtk;
  ASSERT_TRUE(gtk.up);
  TempDir dir;
  auto data = dir / "data";
  setenv("TOLVIK_DATA_DIR", data.c_str(), 1);
  auto seeded = call_core(data, R"({"window": "main", "command": "create_item", "args": {"item": {"projectId": null, )"
                                  R"("kind": "todo", "title": "报销单", "body": "", "ord": 1}, "now": "2026-08-01T10:00"}})");
  ASSERT_TRUE(seeded.contains("ok")) << seeded.dump();
  const std::string id = seeded["ok"];
  auto file = dir / "receipt.txt";
  std::ofstream(file) << "出租车 42 元\n";
  gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
  auto source = std::make_unique<DragSource>(uri);
  g_free(uri);
  struct SourceGone {
    std::unique_ptr<DragSource>& source;
    ~SourceGone() { source.reset(); }
  } gone{source};

  Spawned app({built_program("tolvik"), "--debug-page-script", write_script(dir / "card.js", kFindCardScript),
               "--debug-page-script", write_script(dir / "attachments.js", kAttachmentsScript)});

  // The card of the seeded record on the inbox page.
  auto lines = lines_until(app, "[tolvik] page script");
  ASSERT_FALSE(lines.empty());
  auto card = json::parse(page_script_value(lines.back()), nullptr, false);
  ASSERT_TRUE(card.is_object() && card.contains("x")) << lines.back();
  std::string window = find_window("Tolvik");
  ASSERT_FALSE(window.empty()) << "no window named Tolvik";
  auto [wx, wy] = window_origin(window);
  const double ratio = card["ratio"].get<double>();
  const int cx = wx + static_cast<int>(card["x"].get<double>() * ratio);
  const int cy = wy + static_cast<int>(card["y"].get<double>() * ratio);

  // Where the window manager put the source, once it stays there, and
  // clear of the main window.
  std::optional<std::pair<int, int>> from, last;
  for (int i = 0; i < 100; ++i) {
    pump(100ms);
    last = std::exchange(from, source->centre());
    if (from && from == last) break;
  }
  ASSERT_TRUE(from && from == last) << "the drag source window did not settle";
  ASSERT_TRUE(from->first > wx + 1280 || from->second > wy + 820) << from->first << "," << from->second;
  Mouse mouse;
  mouse.move(from->first, from->second);
  mouse.press();
  mouse.glide(from->first, from->second, cx, cy);
  mouse.glide(cx, cy, cx + 4, cy + 2);
  // Release only once the window has answered the drag over the card (on a
  // busy machine its answer can take a while), nudging the pointer so it is
  // asked again; then let this process hand the file over.
  for (int i = 0; i < 300 && !source->accepted(); ++i) {
    pump(100ms);
    mouse.move(cx + 4 - i % 2, cy + 2);
  }
  EXPECT_TRUE(source->accepted()) << "the main window never answered the drag";
  mouse.release();
  for (int i = 0; i < 300 && !source->delivered(); ++i) pump(100ms);
  EXPECT_TRUE(source->delivered()) << "the main window never took the file";

  lines = lines_until(app, "[tolvik] page script");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(json::parse(page_script_value(lines.back()), nullptr, false), json::parse(R"(["receipt.txt"])"))
      << lines.back();
  EXPECT_TRUE(quit_with_ctrl_q(app, window));

  auto stored = call_core(data, R"({"window": "main", "command": "get_item", "args": {"id": ")" + id + R"("}})");
  ASSERT_TRUE(stored.contains("ok")) << stored.dump();
  ASSERT_EQ(stored["ok"]["attachments"].size(), 1u) << stored.dump();
  EXPECT_EQ(stored["ok"]["attachments"][0]["name"], "receipt.txt");
}

// Whether a process has a GL driver loaded: Mesa's drivers live under dri/.
bool maps_a_gl_driver(int pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  for (std::string line; std::getline(maps, line);) {
    if (line.find("/dri/") != std::string::npos || line.find("libLLVM") != std::string::npos) return true;
  }
  return false;
}

// The window shows its page whether the pages are painted on the CPU or
// composited through OpenGL: its picture holds the page's text and colours,
// not one blank background. Painted on the CPU (asked for, or the choice on
// an X server without direct rendering such as this one), the application
// loads no GL driver of its own.
TEST(MainWindow, DrawsItsPageWithAndWithoutGlCompositing) {
  static constexpr const char* kSidebar = R"(
    for (let i = 0; i < 300 && !document.querySelector('a.sidebar-link'); i++) await new Promise((r) => setTimeout(r, 100));
    return document.querySelectorAll('a.sidebar-link').length;
  )";
  for (const char* setting : {"off", "on", ""}) {
    SCOPED_TRACE(std::string("TOLVIK_GPU_RENDERING=") + setting);
    auto display = start_display();
    ASSERT_TRUE(display);
    TempDir dir;
    setenv("TOLVIK_DATA_DIR", (dir / "data").c_str(), 1);
    if (*setting != '\0') setenv("TOLVIK_GPU_RENDERING", setting, 1);
    Spawned app({built_program("tolvik"), "--debug-page-script", write_script(dir / "sidebar.js", kSidebar)});
    auto lines = lines_until(app, "[tolvik] page script");
    unsetenv("TOLVIK_GPU_RENDERING");
    ASSERT_FALSE(lines.empty());
    ASSERT_GT(std::atoi(page_script_value(lines.back()).c_str()), 0) << lines.back();
    const bool on_the_cpu = std::string_view(setting) != "on";
    EXPECT_EQ(maps_a_gl_driver(app.pid()), !on_the_cpu) << "GL driver in the application";
    std::string window = find_window("Tolvik");
    ASSERT_FALSE(window.empty()) << "no window named Tolvik";

    // The page is in the document; wait until its frame is on the screen.
    const auto shot = (dir / "window.png").string();
    long colours = 0;
    for (auto until = std::chrono::steady_clock::now() + 60s; colours < 50 && std::chrono::steady_clock::now() < until;) {
      run_process({"/usr/bin/import", "-window", window, shot});
      colours = std::atol(run_process({"/usr/bin/convert", shot, "-format", "%k", "info:"}).out.c_str());
    }
    EXPECT_GE(colours, 50) << "the window shows no page";
    EXPECT_TRUE(quit_with_ctrl_q(app, window));
  }
}

}  // namespace
}  // namespace tolvik::testing
