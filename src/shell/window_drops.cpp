// File drags over a window's view. Drags that carry file URIs from outside
// the application are taken from WebKit entirely, so the page never sees a
// file drop and the view never navigates to a dropped file; the shell
// reports them as drag events instead. Drags that start in a page stay the
// page's.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/window.hpp"

namespace tolvik::shell {
namespace {

GdkAtom uri_list_atom() { return gdk_atom_intern_static_string("text/uri-list"); }

bool carries_outside_files(GdkDragContext* context) {
  GtkWidget* source = gtk_drag_get_source_widget(context);
  if (source != nullptr && WEBKIT_IS_WEB_VIEW(source)) return false;
  for (GList* t = gdk_drag_context_list_targets(context); t != nullptr; t = t->next) {
    if (GDK_POINTER_TO_ATOM(t->data) == uri_list_atom()) return true;
  }
  return false;
}

}  // namespace

struct DropSignals {
  static PhysicalPosition at(Window& w, gint x, gint y) {
    int scale = w.scale_factor();
    return {static_cast<double>(x * scale), static_cast<double>(y * scale)};
  }

  static void apply(Window& w, GtkWidget* widget, GdkDragContext* context, guint time, DropTracker::Step step) {
    if (step.request_paths) gtk_drag_get_data(widget, context, uri_list_atom(), time);
    if (step.event) w.host_.window_dragged(w, std::move(*step.event));
  }

  static gboolean motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer self) {
    auto& w = *static_cast<Window*>(self);
    if (!w.drops_.active() && !carries_outside_files(context)) return FALSE;
    gdk_drag_status(context, GDK_ACTION_COPY, time);
    apply(w, widget, context, time, w.drops_.motion(at(w, x, y)));
    return TRUE;
  }

  static gboolean drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer self) {
    auto& w = *static_cast<Window*>(self);
    if (!w.drops_.active()) return FALSE;
    apply(w, widget, context, time, w.drops_.drop(at(w, x, y)));
    return TRUE;
  }

  static void leave(GtkWidget* widget, GdkDragContext*, guint, gpointer self) {
    auto& w = *static_cast<Window*>(self);
    if (!w.drops_.active()) return;
    g_signal_stop_emission_by_name(widget, "drag-leave");
    w.drops_.leave();
    // GTK reports a leave right before each drop; only a leave that nothing
    // follows in this turn of the loop is a real one.
    if (w.leave_source_ == 0) {
      w.leave_source_ = g_idle_add_full(G_PRIORITY_HIGH_IDLE, settle, self, nullptr);
    }
  }

  static gboolean settle(gpointer self) {
    auto& w = *static_cast<Window*>(self);
    w.leave_source_ = 0;
    w.settle_leave();
    return G_SOURCE_REMOVE;
  }

  static void data_received(GtkWidget* widget, GdkDragContext* context, gint, gint, GtkSelectionData* data, guint,
                            guint time, gpointer self) {
    auto& w = *static_cast<Window*>(self);
    if (!w.drops_.active()) return;
    g_signal_stop_emission_by_name(widget, "drag-data-received");
    std::string text;
    if (const guchar* bytes = gtk_selection_data_get_data(data); bytes != nullptr) {
      gint length = gtk_selection_data_get_length(data);
      if (length > 0) text.assign(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
    }
    bool dropping = w.drops_.dropping();
    auto step = w.drops_.paths_arrived(paths_from_uri_list(text));
    if (dropping) gtk_drag_finish(context, TRUE, FALSE, time);
    apply(w, widget, context, time, std::move(step));
  }
};

void Window::connect_drops() {
  g_signal_connect(view_, "drag-motion", G_CALLBACK(DropSignals::motion), this);
  g_signal_connect(view_, "drag-drop", G_CALLBACK(DropSignals::drop), this);
  g_signal_connect(view_, "drag-leave", G_CALLBACK(DropSignals::leave), this);
  g_signal_connect(view_, "drag-data-received", G_CALLBACK(DropSignals::data_received), this);
}

void Window::settle_leave() {
  if (auto event = drops_.settle_leave()) host_.window_dragged(*this, std::move(*event));
}

}  // namespace tolvik::shell
