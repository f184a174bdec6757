/*
 * Gives the capture panel its window settings and implements ShellPanel and ShellDisplays over the
 * shell's window and monitor calls. Keyboard focus runs through three calls. show_and_make_key
 * remembers who had the keyboard, shows the panel, asks for the keyboard and arms a timer; its
 * check_focus takes the focus directly if the window manager did not give it. resign_key_window
 * records whether the panel holds the keyboard, and hide returns the keyboard to the remembered
 * window only if that record said so. So resign_key_window must come before hide for the focus to
 * go back.
 */
#include "x11/capture_panel/shell_panel.hpp"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cmath>

#include "x11/capture_panel/keyboard_focus.hpp"
#include "shell/display.hpp"

namespace tolvik::x11::capture_panel {

namespace {
// How long the window manager has to answer the request for the keyboard
// before the panel takes the input focus itself.
constexpr unsigned kFocusCheckMs = 400;

GdkDisplay* panel_display() { return gdk_display_get_default(); }

// Used when no input event time is given; answers 0 for a window that is not X11.
std::uint32_t server_time_of(shell::Window& w) {
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(w.native_window()));
  return native && GDK_IS_X11_WINDOW(native) ? gdk_x11_get_server_time(native) : 0;
}

// Without a compositor nothing repaints what an unmapped window uncovered
// in this process's other windows until they draw again; ask them to now.
void redraw_other_windows(GtkWindow* panel) {
  // The panel itself and hidden windows are skipped, and only the list is freed after the loop.
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* at = toplevels; at; at = at->next) {
    GtkWidget* widget = GTK_WIDGET(at->data);
    if (widget == GTK_WIDGET(panel) || !gtk_widget_get_visible(widget)) continue;
    if (GdkWindow* native = gtk_widget_get_window(widget)) gdk_window_invalidate_rect(native, nullptr, TRUE);
    gtk_widget_queue_draw(widget);
  }
  g_list_free(toplevels);
}

// Uses the monitor's work area, not its whole extent, with the scale factor carried as a double.
Area area_of(const shell::MonitorInfo& m) {
  return {static_cast<double>(m.work_area.x), static_cast<double>(m.work_area.y),
          static_cast<double>(m.work_area.width), static_cast<double>(m.work_area.height),
          static_cast<double>(m.scale_factor)};
}
}  // namespace

shell::WindowConfig capture_window_config() {
  shell::WindowConfig c;
  c.label = kPanelLabel;
  c.page = "capture.html";
  c.title = "Tolvik 捕获";
  c.size = {static_cast<int>(kBuiltWidth), static_cast<int>(kBuiltHeight)};
  c.resizable = false;
  c.decorated = false;
  c.visible = false;
  c.hide_on_close = true;
  c.transparent = true;
  c.keep_above = true;
  c.skip_taskbar = true;
  c.utility = true;
  // The window is created hidden and does not take focus on show; show_and_make_key asks for the
  // keyboard explicitly, with the event's time.
  c.focus_on_show = false;
  return c;
}

std::expected<void, std::string> build_capture_window(shell::Shell& shell) {
  // The created window is not kept here; display_of_panel looks it up again by kPanelLabel.
  auto made = shell.create_window(capture_window_config());
  if (!made) return std::unexpected(made.error());
  return {};
}

std::optional<Point> ShellPanel::outer_position() const {
  auto* w = window();
  if (!w) return std::nullopt;
  auto p = w->outer_position();
  if (!p) return std::nullopt;
  return Point{p->x, p->y};
}

std::optional<PixelSize> ShellPanel::outer_size() const {
  auto* w = window();
  if (!w) return std::nullopt;
  auto s = w->outer_size();
  if (!s) return std::nullopt;
  return PixelSize{static_cast<double>(s->width), static_cast<double>(s->height)};
}

void ShellPanel::move_to(PixelPoint position) {
  if (auto* w = window()) w->set_position({static_cast<double>(position.x), static_cast<double>(position.y)});
}

std::expected<void, std::string> ShellPanel::set_inner_size(double width, double height) {
  auto* w = window();
  if (!w) return std::unexpected(std::string("no capture panel: PanelNotFound"));
  // Sizes arrive in logical units and are multiplied by the integer scale factor, then rounded:
  // 300.3 at scale 2 gives 600.6, which becomes 601.
  const int scale = w->scale_factor();
  w->set_size({static_cast<int>(std::lround(width * scale)), static_cast<int>(std::lround(height * scale))});
  return {};
}

bool ShellPanel::is_visible() const {
  auto* w = window();
  return w && w->is_visible();
}

void ShellPanel::show_and_make_key(EventTime event_time) {
  auto* w = window();
  if (!w) return;
  GdkDisplay* display = panel_display();
  // Read before show, while the previous window still has the keyboard. It is kept only when it is
  // neither 0 nor the panel, so showing again while the panel holds the focus keeps the earlier
  // window to return to.
  const unsigned long before = focused_window(display);
  w->show();
  const unsigned long own = x_window();
  if (before != 0 && before != own) returned_to_ = before;
  // The page's view is the first responder inside the panel.
  gtk_widget_grab_focus(GTK_WIDGET(w->native_web_view()));
  request_focus(display, own, event_time != kNoEventTime ? event_time : server_time_of(*w));
  // Cancelling first leaves at most one pending check, so focus_check_ names the live timer.
  cancel_focus_check();
  focus_check_ = g_timeout_add(kFocusCheckMs, &ShellPanel::check_focus, this);
}

int ShellPanel::check_focus(void* self) {
  auto* panel = static_cast<ShellPanel*>(self);
  // Cleared first because returning G_SOURCE_REMOVE ends this source, so a later
  // cancel_focus_check must not remove its id.
  panel->focus_check_ = 0;
  GdkDisplay* display = panel_display();
  const unsigned long own = panel->x_window();
  // A window manager that did not answer: the panel takes the focus itself.
  if (panel->is_visible() && !has_focus(display, own) && is_viewable(display, own)) {
    set_input_focus(display, own, 0);
  }
  return G_SOURCE_REMOVE;
}

void ShellPanel::cancel_focus_check() {
  if (focus_check_ != 0) g_source_remove(focus_check_);
  focus_check_ = 0;
}

// give_back_ becomes true only when the input focus is the panel or a window inside it at this
// moment.
void ShellPanel::resign_key_window() { give_back_ = has_focus(panel_display(), x_window()); }

void ShellPanel::hide() {
  auto* w = window();
  if (!w) return;
  // The pending check is dropped first, so no timer runs against the hidden panel.
  cancel_focus_check();
  w->hide();
  GdkDisplay* display = panel_display();
  // The focus goes back only if resign_key_window saw the panel holding it and the earlier window
  // is still viewable. The flag is then cleared so the next hide starts fresh.
  if (give_back_ && is_viewable(display, returned_to_)) request_focus(display, returned_to_, server_time_of(*w));
  give_back_ = false;
  redraw_other_windows(w->native_window());
}

unsigned long ShellPanel::x_window() const {
  auto* w = window();
  if (!w) return 0;
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(w->native_window()));
  if (!native || !GDK_IS_X11_WINDOW(native)) return 0;
  return gdk_x11_window_get_xid(native);
}

std::optional<Point> ShellDisplays::pointer_position() const {
  auto p = shell::pointer_position();
  if (!p) return std::nullopt;
  return Point{p->x, p->y};
}

std::optional<Area> ShellDisplays::display_containing(Point point) const {
  auto m = shell::monitor_containing({point.x, point.y});
  if (!m) return std::nullopt;
  return area_of(*m);
}

std::optional<Area> ShellDisplays::primary_display() const {
  auto m = shell::primary_monitor();
  if (!m) return std::nullopt;
  return area_of(*m);
}

std::optional<Area> ShellDisplays::display_of_panel() const {
  auto* w = shell_.window(kPanelLabel);
  if (!w) return std::nullopt;
  auto p = w->outer_position();
  auto s = w->outer_size();
  if (!p || !s) return std::nullopt;
  // The monitor chosen is the one holding the panel's centre: position (100, 50) and size (400,
  // 300) give (300, 200).
  return display_containing({p->x + s->width / 2.0, p->y + s->height / 2.0});
}

}  // namespace tolvik::x11::capture_panel
