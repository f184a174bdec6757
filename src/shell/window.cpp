#include "shell/window.hpp"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstddef>
#include <cmath>

#include "shell/answer.hpp"
#include "shell/app_uri.hpp"
#include "shell/asset_scheme.hpp"
#include "shell/bridge_script.hpp"
#include "shell/context_menu.hpp"

namespace tolvik::shell {
namespace {

// Forgets the answers that expired, once the one just held has.
void drop_expired_later(std::weak_ptr<AnswerStore> answers) {
  using Weak = std::weak_ptr<AnswerStore>;
  g_timeout_add_seconds_full(
      G_PRIORITY_DEFAULT_IDLE, static_cast<guint>(AnswerStore::kLifetime.count()) + 1,
      [](gpointer p) -> gboolean {
        if (auto store = static_cast<Weak*>(p)->lock()) store->drop_expired(AnswerStore::Clock::now());
        return G_SOURCE_REMOVE;
      },
      new Weak(std::move(answers)), [](gpointer p) { delete static_cast<Weak*>(p); });
}

// Answers one script message through WebKit's reply object. The envelope
// goes to the page as one string, which the bridge script parses there. A
// large value is not made a script string in this process at all: it is
// held for the page, which fetches it from the app scheme and parses it in
// its own process.
class WebKitReplyTarget final : public ReplyTarget {
 public:
  WebKitReplyTarget(WebKitScriptMessageReply* reply, JSCContext* context, std::weak_ptr<AnswerStore> answers,
                    AnswerStore::Owner owner)
      : reply_(webkit_script_message_reply_ref(reply)),
        context_(JSC_CONTEXT(g_object_ref(context))),
        answers_(std::move(answers)),
        owner_(owner) {}
  ~WebKitReplyTarget() override {
    webkit_script_message_reply_unref(reply_);
    g_object_unref(context_);
  }
  void deliver(std::string envelope) override {
    // In the message's own context: a script string made in a context of
    // its own, dropped right after the answer was sent, brought the
    // process down in the script engine's allocator after a few large
    // answers.
    JSCValue* value = jsc_value_new_string(context_, envelope.c_str());
    envelope = std::string();  // the script string holds its own copy
    webkit_script_message_reply_return_value(reply_, value);
    g_object_unref(value);
  }
  void deliver_large(AnswerKind kind, std::string value) override {
    auto store = answers_.lock();
    if (!store) return deliver(answer_envelope(kind, value));
    auto token = store->hold(owner_, HeldAnswer{kind, std::move(value)}, AnswerStore::Clock::now());
    // Not held (the window went, or no token could be drawn): the envelope
    // goes the ordinary way.
    if (!token) return deliver(answer_envelope(token.error().kind, token.error().value));
    drop_expired_later(answers_);
    deliver(held_envelope(held_answer_uri(*token)));
  }

 private:
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
  std::weak_ptr<AnswerStore> answers_;
  AnswerStore::Owner owner_;
};

int logical(double physical, int scale) { return static_cast<int>(std::lround(physical / scale)); }

}  // namespace

struct WindowSignals {
  static gboolean configure(GtkWidget*, GdkEvent*, gpointer self) {
    static_cast<Window*>(self)->on_configure();
    return FALSE;
  }

  static gboolean message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                          gpointer self) {
    auto* window = static_cast<Window*>(self);
    Reply answer(std::make_unique<WebKitReplyTarget>(reply, jsc_value_get_context(value), window->answers_,
                                                     window->answer_owner_));
    if (!jsc_value_is_string(value)) {
      answer.refused("malformed bridge message");
      return TRUE;
    }
    gchar* text = jsc_value_to_string(value);
    window->handle_message(text, std::move(answer));
    g_free(text);
    return TRUE;
  }

  // Only the app's own pages may load; links and dropped files never
  // navigate the view, and no page opens another window.
  static gboolean decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
    auto* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (uri == nullptr || !is_app_uri(uri)) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    return FALSE;
  }

  // Pages show no navigation menu; editing items stay for text fields.
  static gboolean context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer) {
    return keep_editing_items(menu) ? TRUE : FALSE;
  }

  static gboolean button_press(GtkWidget*, GdkEvent* event, gpointer self) {
    auto* window = static_cast<Window*>(self);
    if (window->last_press_ != nullptr) gdk_event_free(window->last_press_);
    window->last_press_ = gdk_event_copy(event);
    return FALSE;  // the page still gets the press
  }

  static gboolean delete_event(GtkWidget* widget, GdkEvent*, gpointer self) {
    auto* window = static_cast<Window*>(self);
    gtk_widget_hide(widget);
    if (!window->config_.hide_on_close) window->host_.window_closed(*window);
    return TRUE;  // the shell destroys windows itself
  }

  static void load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    if (event == WEBKIT_LOAD_STARTED) {
      auto* window = static_cast<Window*>(self);
      window->host_.window_page_gone(*window);
    }
  }

  static void page_process_ended(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) {
    auto* window = static_cast<Window*>(self);
    window->host_.window_page_gone(*window);
  }

  static gboolean quit_accel(GtkAccelGroup*, GObject*, guint, GdkModifierType, gpointer self) {
    static_cast<Window*>(self)->host_.quit_requested();
    return TRUE;
  }
};

std::expected<std::unique_ptr<Window>, std::string> Window::create(WindowHost& host, WebKitWebContext* context,
                                                                  std::shared_ptr<AnswerStore> answers,
                                                                  const WindowConfig& config, RenderMode render) {
  if (config.label.empty()) return std::unexpected(std::string("a window needs a label"));
  if (config.page.empty() || config.page.find("://") != std::string::npos) {
    return std::unexpected("not a page of the app: " + config.page);
  }
  std::unique_ptr<Window> window(new Window(host, config, std::move(answers)));
  window->build(context, render);
  return window;
}

Window::Window(WindowHost& host, WindowConfig config, std::shared_ptr<AnswerStore> answers)
    : host_(host), config_(std::move(config)), answers_(std::move(answers)), answer_owner_(answers_->open_owner()) {}

void Window::build(WebKitWebContext* context, RenderMode render) {
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* w = GTK_WINDOW(window_);
  gtk_window_set_title(w, config_.title.c_str());
  gtk_window_set_default_size(w, config_.size.width, config_.size.height);
  if (config_.min_size) {
    GdkGeometry hints{};
    hints.min_width = config_.min_size->width;
    hints.min_height = config_.min_size->height;
    gtk_window_set_geometry_hints(w, nullptr, &hints, GDK_HINT_MIN_SIZE);
  }
  // A window the person may not resize is still resizable for GTK, held at
  // one size by equal least and greatest sizes: GTK's own fixed-size mode
  // sizes the window to its content and does not reliably shrink it again.
  gtk_window_set_resizable(w, TRUE);
  if (!config_.resizable) hold_size(config_.size.width, config_.size.height);
  gtk_window_set_decorated(w, config_.decorated);
  gtk_window_set_keep_above(w, config_.keep_above);
  gtk_window_set_skip_taskbar_hint(w, config_.skip_taskbar);
  gtk_window_set_skip_pager_hint(w, config_.skip_taskbar);
  if (config_.utility) gtk_window_set_type_hint(w, GDK_WINDOW_TYPE_HINT_UTILITY);
  gtk_window_set_focus_on_map(w, config_.focus_on_show);
  if (config_.transparent) {
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window_))) {
      gtk_widget_set_visual(window_, visual);
    }
    gtk_widget_set_app_paintable(window_, TRUE);
  }

  content_ = webkit_user_content_manager_new();
  view_ = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content_,
                                  nullptr));
  if (config_.transparent) {
    GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(WEBKIT_WEB_VIEW(view_), &clear);
  }
  if (render == RenderMode::cpu) {
    webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view_)),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  bind_answer_owner(WEBKIT_WEB_VIEW(view_), answer_owner_);
  gtk_container_add(GTK_CONTAINER(window_), view_);
  gtk_widget_show(view_);

  connect_bridge();
  if (config_.file_drops) connect_drops();
  g_signal_connect(view_, "decide-policy", G_CALLBACK(WindowSignals::decide_policy), this);
  g_signal_connect(view_, "button-press-event", G_CALLBACK(WindowSignals::button_press), this);
  g_signal_connect(view_, "context-menu", G_CALLBACK(WindowSignals::context_menu), this);
  g_signal_connect(window_, "delete-event", G_CALLBACK(WindowSignals::delete_event), this);
  g_signal_connect(window_, "configure-event", G_CALLBACK(WindowSignals::configure), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(WindowSignals::load_changed), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(WindowSignals::page_process_ended), this);

  GtkAccelGroup* accel = gtk_accel_group_new();
  gtk_accel_group_connect(accel, GDK_KEY_q, GDK_CONTROL_MASK, GTK_ACCEL_VISIBLE,
                          g_cclosure_new(G_CALLBACK(WindowSignals::quit_accel), this, nullptr));
  gtk_window_add_accel_group(w, accel);
  g_object_unref(accel);

  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view_), app_page_uri(config_.page).c_str());
  if (config_.visible) show();
}

void Window::connect_bridge() {
  WebKitUserScript* script = webkit_user_script_new(
      std::string(bridge_script()).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content_, script);
  webkit_user_script_unref(script);
  std::string signal = "script-message-with-reply-received::" + std::string(kBridgeHandlerName);
  g_signal_connect(content_, signal.c_str(), G_CALLBACK(WindowSignals::message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(
      content_, std::string(kBridgeHandlerName).c_str(), nullptr);
}

Window::~Window() {
  if (leave_source_ != 0) g_source_remove(leave_source_);
  g_signal_handlers_disconnect_by_data(content_, this);
  g_signal_handlers_disconnect_by_data(view_, this);
  g_signal_handlers_disconnect_by_data(window_, this);
  webkit_user_content_manager_unregister_script_message_handler(content_,
                                                                std::string(kBridgeHandlerName).c_str());
  answers_->close_owner(answer_owner_);
  gtk_widget_destroy(window_);
  g_object_unref(content_);
  if (last_press_ != nullptr) gdk_event_free(last_press_);
}

void Window::handle_message(std::string_view text, Reply reply) {
  auto message = parse_bridge_message(text);
  if (!message) {
    reply.refused(message.error());
    return;
  }
  if (auto* invoke = std::get_if<InvokeMessage>(&*message)) {
    host_.window_invoked(*this, std::move(*invoke), std::move(reply));
  } else if (auto* emit = std::get_if<EmitMessage>(&*message)) {
    host_.window_emitted(*this, std::move(*emit), std::move(reply));
  } else {
    host_.window_shell_call(*this, std::get<ShellMessage>(std::move(*message)), std::move(reply));
  }
}

void Window::show() { gtk_widget_show(window_); }

void Window::hide() { gtk_widget_hide(window_); }

void Window::focus() {
  gtk_widget_show(window_);
  GdkWindow* native = gtk_widget_get_window(window_);
  // A real server timestamp, so the window manager's focus-stealing guard
  // lets a focus asked for by the application through.
  guint32 stamp = native != nullptr && GDK_IS_X11_WINDOW(native) ? gdk_x11_get_server_time(native)
                                                                  : GDK_CURRENT_TIME;
  gtk_window_present_with_time(GTK_WINDOW(window_), stamp);
}

bool Window::is_visible() const { return gtk_widget_get_visible(window_); }

int Window::scale_factor() const { return gtk_widget_get_scale_factor(window_); }

void Window::set_size(PhysicalSize size) {
  if (!requested_.size_pending()) requested_.frame_margin = frame_margin_now();
  requested_.size = size;
  requested_.size_at = std::chrono::steady_clock::now();
  int scale = scale_factor();
  int width = std::max(1, logical(size.width, scale));
  int height = std::max(1, logical(size.height, scale));
  if (!config_.resizable) hold_size(width, height);
  gtk_window_resize(GTK_WINDOW(window_), width, height);
}

void Window::set_position(PhysicalPosition position) {
  int scale = scale_factor();
  gtk_window_move(GTK_WINDOW(window_), logical(position.x, scale), logical(position.y, scale));
  requested_.position = position;
  requested_.position_at = std::chrono::steady_clock::now();
}

void Window::hold_size(int width, int height) {
  GdkGeometry hints{};
  hints.min_width = hints.max_width = width;
  hints.min_height = hints.max_height = height;
  gtk_window_set_default_size(GTK_WINDOW(window_), width, height);
  gtk_window_set_geometry_hints(GTK_WINDOW(window_), nullptr, &hints,
                                static_cast<GdkWindowHints>(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
}

bool Window::Requested::position_pending() const {
  return position && std::chrono::steady_clock::now() - position_at < kPendingFor;
}

bool Window::Requested::size_pending() const {
  return size && std::chrono::steady_clock::now() - size_at < kPendingFor;
}

void Window::on_configure() {
  if (!requested_.position && !requested_.size) return;
  GdkWindow* native = gtk_widget_get_window(window_);
  if (native == nullptr) return;
  GdkRectangle frame;
  gdk_window_get_frame_extents(native, &frame);
  int width = 0, height = 0;
  gtk_window_get_size(GTK_WINDOW(window_), &width, &height);
  const int scale = scale_factor();
  auto near = [](double a, double b) { return std::abs(a - b) <= 1.0; };
  if (requested_.position && near(frame.x * scale, requested_.position->x) &&
      near(frame.y * scale, requested_.position->y)) {
    requested_.position.reset();
  }
  if (requested_.size && near(width * scale, requested_.size->width) && near(height * scale, requested_.size->height)) {
    requested_.size.reset();
  }
}

std::optional<PhysicalPosition> Window::outer_position() const {
  if (requested_.position && (requested_.position_pending() || !is_visible())) return requested_.position;
  GdkWindow* native = gtk_widget_get_window(window_);
  if (native == nullptr || !is_visible()) return std::nullopt;
  GdkRectangle frame;
  gdk_window_get_frame_extents(native, &frame);
  int scale = scale_factor();
  return PhysicalPosition{static_cast<double>(frame.x * scale), static_cast<double>(frame.y * scale)};
}

std::optional<PhysicalSize> Window::outer_size() const {
  const int scale = scale_factor();
  GdkWindow* native = gtk_widget_get_window(window_);
  if (native == nullptr || !is_visible()) {
    // A hidden window has the size it will be shown at; its frame is added
    // by the window manager only when it is shown.
    if (requested_.size) return requested_.size;
    int width = 0, height = 0;
    gtk_window_get_size(GTK_WINDOW(window_), &width, &height);
    return PhysicalSize{width * scale, height * scale};
  }
  if (requested_.size_pending()) {
    // The asked-for size with the frame the window manager adds around it.
    const PhysicalSize margin = requested_.frame_margin.value_or(frame_margin_now().value_or(PhysicalSize{0, 0}));
    return PhysicalSize{requested_.size->width + margin.width, requested_.size->height + margin.height};
  }
  GdkRectangle frame;
  gdk_window_get_frame_extents(native, &frame);
  return PhysicalSize{frame.width * scale, frame.height * scale};
}

std::optional<PhysicalSize> Window::frame_margin_now() const {
  GdkWindow* native = gtk_widget_get_window(window_);
  if (native == nullptr || !is_visible()) return std::nullopt;
  const int scale = scale_factor();
  GdkRectangle frame;
  gdk_window_get_frame_extents(native, &frame);
  int width = 0, height = 0;
  gdk_window_get_geometry(native, nullptr, nullptr, &width, &height);
  return PhysicalSize{(frame.width - width) * scale, (frame.height - height) * scale};
}

std::optional<PhysicalSize> Window::inner_size() const {
  if (!gtk_widget_get_realized(window_)) return std::nullopt;
  int width = 0, height = 0;
  gtk_window_get_size(GTK_WINDOW(window_), &width, &height);
  int scale = scale_factor();
  return PhysicalSize{width * scale, height * scale};
}

void Window::begin_move_drag() {
  GdkWindow* native = gtk_widget_get_window(window_);
  if (last_press_ == nullptr || native == nullptr) return;
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(native)));
  GdkModifierType mask{};
  gdk_window_get_device_position(native, pointer, nullptr, nullptr, &mask);
  // The page's message arrives after the press; a released button would
  // leave the window manager moving the window with no button held.
  if ((mask & GDK_BUTTON1_MASK) == 0) return;
  const GdkEventButton& press = last_press_->button;
  if (press.button != GDK_BUTTON_PRIMARY) return;
  gtk_window_begin_move_drag(GTK_WINDOW(window_), static_cast<gint>(press.button),
                             static_cast<gint>(press.x_root), static_cast<gint>(press.y_root), press.time);
}

void Window::run_script(const std::string& script) {
  webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view_), script.c_str(), -1, nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
}

GtkWindow* Window::native_window() const { return GTK_WINDOW(window_); }

WebKitWebView* Window::native_web_view() const { return WEBKIT_WEB_VIEW(view_); }

}  // namespace tolvik::shell
