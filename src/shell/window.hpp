// One native window hosting one webview, bound to its label for life.
// All methods run on the main thread; other threads go through
// run_on_main / on_main_thread.
#pragma once

#include <chrono>
#include <expected>
#include <memory>
#include <optional>
#include <string>

#include "shell/answer_store.hpp"
#include "shell/bridge_message.hpp"
#include "shell/drop_tracker.hpp"
#include "shell/geometry.hpp"
#include "shell/render_mode.hpp"
#include "shell/reply.hpp"
#include "shell/window_config.hpp"

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkWindow GtkWindow;
typedef union _GdkEvent GdkEvent;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitUserContentManager WebKitUserContentManager;

namespace tolvik::shell {

class Window;

// What a window reports to the shell that owns it.
class WindowHost {
 public:
  virtual void window_invoked(Window& window, InvokeMessage message, Reply reply) = 0;
  virtual void window_emitted(Window& window, EmitMessage message, Reply reply) = 0;
  virtual void window_shell_call(Window& window, ShellMessage message, Reply reply) = 0;
  virtual void window_dragged(Window& window, DragEvent event) = 0;
  virtual void window_closed(Window& window) = 0;  // not for hide_on_close windows
  // The page was navigated away from, reloaded, or its process ended.
  virtual void window_page_gone(Window& window) = 0;
  virtual void quit_requested() = 0;

 protected:
  ~WindowHost() = default;
};

class Window {
 public:
  // `answers` holds the window's large answers until its page fetches them;
  // `render` is how its web view draws.
  static std::expected<std::unique_ptr<Window>, std::string> create(WindowHost& host, WebKitWebContext* context,
                                                                    std::shared_ptr<AnswerStore> answers,
                                                                    const WindowConfig& config,
                                                                    RenderMode render = RenderMode::gpu);
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window();

  const std::string& label() const { return config_.label; }
  const WindowConfig& config() const { return config_; }

  void show();
  void hide();
  void focus();  // shows, raises and gives the focus
  bool is_visible() const;

  int scale_factor() const;
  void set_size(PhysicalSize size);  // the content area
  void set_position(PhysicalPosition position);  // the frame's top-left
  std::optional<PhysicalPosition> outer_position() const;
  std::optional<PhysicalSize> outer_size() const;
  std::optional<PhysicalSize> inner_size() const;

  // Starts a window-manager move with the press that is still held; does
  // nothing when the primary button is no longer down.
  void begin_move_drag();

  // Runs script in the page without waiting for a result.
  void run_script(const std::string& script);

  // For platform code that needs the toolkit objects (X11 properties).
  GtkWindow* native_window() const;
  WebKitWebView* native_web_view() const;

 private:
  Window(WindowHost& host, WindowConfig config, std::shared_ptr<AnswerStore> answers);
  void build(WebKitWebContext* context, RenderMode render);
  void connect_bridge();
  void connect_drops();
  void handle_message(std::string_view text, Reply reply);
  void settle_leave();

  friend struct WindowSignals;
  friend struct DropSignals;

  // The window manager applies a move or resize some time after it is asked,
  // on a loaded machine seconds later, and each on its own. Until a configure
  // event shows a request applied, what was asked is the better answer than
  // what the server still reports; a request the window manager never
  // applies counts for `kPendingFor` only, after which the server's geometry
  // counts again (so does a move the person made).
  struct Requested {
    static constexpr std::chrono::seconds kPendingFor{10};
    std::optional<PhysicalPosition> position;
    std::optional<PhysicalSize> size;  // inner
    // What the window manager's frame adds to the inner size, measured when
    // the first of a run of size requests was made, while no resize was on
    // its way: in the middle of one the server may hold the frame and the
    // window at different sizes. None when the window was hidden then.
    std::optional<PhysicalSize> frame_margin;
    std::chrono::steady_clock::time_point position_at, size_at;
    bool position_pending() const;
    bool size_pending() const;
  };
  void on_configure();
  // The frame's size less the window's as the server has them now; none
  // while the window is hidden.
  std::optional<PhysicalSize> frame_margin_now() const;
  // Holds a window the person may not resize at this logical size.
  void hold_size(int width, int height);

  Requested requested_;

  WindowHost& host_;
  WindowConfig config_;
  std::shared_ptr<AnswerStore> answers_;
  AnswerStore::Owner answer_owner_;
  GtkWidget* window_ = nullptr;
  GtkWidget* view_ = nullptr;
  WebKitUserContentManager* content_ = nullptr;
  GdkEvent* last_press_ = nullptr;
  DropTracker drops_;
  unsigned leave_source_ = 0;
};

}  // namespace tolvik::shell
