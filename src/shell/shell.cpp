#include "shell/shell.hpp"

#include <gdk/gdk.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <map>
#include <optional>

#include "shared/console.hpp"
#include "shell/answer.hpp"
#include "shell/direct_rendering.hpp"
#include "shell/asset_scheme.hpp"
#include "page_files/csp.hpp"
#include "shell/drag_events.hpp"
#include "shell/gl_renderer.hpp"
#include "shell/main_thread.hpp"
#include "shell/opener.hpp"
#include "shell/process.hpp"
#include "shell/quit_round.hpp"
#include "shell/render_mode.hpp"
#include "shell/scoped_env.hpp"

namespace tolvik::shell {
namespace {

std::atomic<bool> g_shell_exists{false};

std::optional<std::string_view> gpu_rendering_override() {
  const char* setting = std::getenv(gpu_rendering_setting);
  return setting ? std::optional<std::string_view>(setting) : std::nullopt;
}

// What keeps the GL driver out of this process while GTK opens the display
// and the web context is made, for pages painted on the CPU: GTK then skips
// its GL set-up, and the web context finds no EGL vendor. The driver would
// be loaded and never used here: on a display without a GPU that is Mesa's
// software rasterizer with LLVM, some 50 MB and a tenth of a second at
// start. The web processes need EGL, so the variables are put back before
// they are launched; child programs get the person's own environment.
struct GlKeptOut {
  ScopedEnv gdk_gl{"GDK_GL", "disable"};
  // No vendor can be read from an empty file.
  ScopedEnv egl_vendors{"__EGL_VENDOR_LIBRARY_FILENAMES", "/dev/null"};
};

}  // namespace

struct Shell::Core final : WindowHost {
  ShellOptions options;
  WebKitWebContext* context = nullptr;
  RenderMode render_mode = RenderMode::gpu;
  std::shared_ptr<AnswerStore> answers = std::make_shared<AnswerStore>();
  std::map<std::string, std::unique_ptr<Window>, std::less<>> windows;
  GMainLoop* loop = nullptr;
  bool quit_asked = false;
  QuitRound quit_round;
  unsigned quit_timer = 0;
  std::optional<Reply> restart_reply;  // the page's restart call, answered only when it fails
  std::vector<unsigned> signal_sources;

  ~Core() {
    if (quit_timer != 0) g_source_remove(quit_timer);
    for (unsigned source : signal_sources) g_source_remove(source);
    windows.clear();
    if (loop != nullptr) g_main_loop_unref(loop);
    if (context != nullptr) g_object_unref(context);
  }

  Window* find(std::string_view label) {
    auto it = windows.find(label);
    return it == windows.end() ? nullptr : it->second.get();
  }

  void deliver(Window& window, const std::string& event, const std::string& payload_json) {
    auto script = event_delivery_script(event, payload_json);
    if (script) window.run_script(*script);
  }

  void emit_to(const std::string& label, const std::string& event, const std::string& payload_json) {
    if (Window* window = find(label)) deliver(*window, event, payload_json);
  }

  void emit_all(const std::string& event, const std::string& payload_json) {
    for (auto& [label, window] : windows) deliver(*window, event, payload_json);
  }

  void window_invoked(Window& window, InvokeMessage message, Reply reply) override {
    if (!options.on_command) {
      reply.refused("no command handler is registered");
      return;
    }
    options.on_command(window.label(), message.command, message.args_json, std::move(reply));
  }

  void window_emitted(Window& window, EmitMessage message, Reply reply) override {
    // Addressed to the shell alone: the other pages have no use for it.
    if (message.event == model::events::name_of(model::events::Event::QuitReady)) {
      reply.ok("null");
      if (quit_round.page_ready(window.label())) end_now();
      return;
    }
    emit_all(message.event, message.payload_json);
    if (options.on_page_event) options.on_page_event(window.label(), message.event, message.payload_json);
    reply.ok("null");
  }

  void window_shell_call(Window& window, ShellMessage message, Reply reply) override {
    const ShellGrants& grants = window.config().grants;
    auto answer = [&](const std::expected<void, std::string>& done) {
      if (done) reply.ok("null");
      else reply.refused(done.error());
    };
    auto not_granted = [&](std::string_view what) {
      reply.refused("the window \"" + window.label() + "\" may not " + std::string(what));
    };
    switch (message.action) {
      case ShellAction::StartDragging:
        window.begin_move_drag();
        reply.ok("null");
        return;
      case ShellAction::OpenUrl:
        if (!grants.open_url) return not_granted("open URLs");
        return answer(open_url(message.argument));
      case ShellAction::RevealFile:
        if (!grants.reveal_file) return not_granted("reveal files");
        return answer(reveal_path(message.argument));
      case ShellAction::Restart:
        if (!grants.restart) return not_granted("restart the application");
        restart_reply = std::move(reply);
        return request_end(QuitRound::Then::Restart);
    }
  }

  void window_dragged(Window& window, DragEvent event) override {
    if (options.on_window_event) options.on_window_event(WindowEvent{window.label(), event});
    PageEvent page = page_event_for(event);
    deliver(window, std::string(model::events::name_of(page.event)), page.payload_json);
  }

  void window_closed(Window& window) override {
    // Destroying the window inside its own signal handler would pull the
    // widget from under GTK; the loop's next turn does it.
    std::string label = window.label();
    Window* closed = &window;
    (void)main_thread::post([this, label, closed] {
      // Only the window that was closed, not a newer one under its label.
      if (find(label) == closed) windows.erase(label);
    });
    window_page_gone(window);
  }

  void window_page_gone(Window& window) override {
    if (quit_round.page_gone(window.label())) end_now();
  }

  void quit_requested() override { request_end(QuitRound::Then::Exit); }

  // Asks the pages that take part to commit what they hold; the end comes
  // when the last has answered, or after QuitRound::kPatience.
  void request_end(QuitRound::Then then) {
    if (quit_round.request(then) == QuitRound::Step::EndNow) return end_now();
    const std::string asked(model::events::name_of(model::events::Event::QuitRequested));
    for (const auto& label : quit_round.awaited()) emit_to(label, asked, "null");
    quit_timer = g_timeout_add(
        static_cast<guint>(QuitRound::kPatience.count()),
        [](gpointer self) -> gboolean {
          auto* core = static_cast<Core*>(self);
          core->quit_timer = 0;
          core->end_now();
          return G_SOURCE_REMOVE;
        },
        this);
  }

  void end_now() {
    if (quit_timer != 0) {
      g_source_remove(quit_timer);
      quit_timer = 0;
    }
    if (quit_round.then() == QuitRound::Then::Restart) {
      auto restarted = restart_process(options.argv);  // returns only when it failed
      quit_round.abandon();
      if (restart_reply) restart_reply->refused(restarted.error());
      restart_reply.reset();
      return;
    }
    stop_loop();
  }

  void stop_loop() {
    quit_asked = true;
    if (loop != nullptr) g_main_loop_quit(loop);
  }

  // The signals a session or a terminal ends a program with end it through
  // the same round as Ctrl+Q.
  void watch_end_signals() {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
      signal_sources.push_back(g_unix_signal_add(
          signal,
          [](gpointer self) -> gboolean {
            static_cast<Core*>(self)->quit_requested();
            return G_SOURCE_CONTINUE;
          },
          this));
    }
  }
};

std::expected<std::unique_ptr<Shell>, std::string> Shell::create(ShellOptions options) {
  if (!options.assets) return std::unexpected(std::string("the shell needs an asset source"));
  if (g_shell_exists.exchange(true)) return std::unexpected(std::string("a shell already exists"));
  // Compositing through a software GL renderer (no GPU, as under Xvfb) costs
  // more per frame than painting on the CPU; a real GPU keeps it. The choice
  // is made before the display is open where it can be, so that painting on
  // the CPU loads no GL driver here.
  const std::optional<RenderMode> early = render_mode_before_display(x_server_direct_rendering(), gpu_rendering_override());
  std::optional<GlKeptOut> gl_kept_out;
  if (early == RenderMode::cpu) gl_kept_out.emplace();
  // The desktop integration is written for X11.
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(nullptr, nullptr)) {
    g_shell_exists = false;
    return std::unexpected(std::string("could not open the X11 display"));
  }
  if (options.content_security_policy.empty()) options.content_security_policy = *page_files::content_security_policy();

  auto core = std::make_shared<Core>();
  core->render_mode = early ? *early : choose_render_mode(display_gl_renderer(), gpu_rendering_override());
  core->context = webkit_web_context_new();
  gl_kept_out.reset();
  register_app_scheme(core->context, options.assets, options.content_security_policy, core->answers);
  core->options = std::move(options);
  main_thread::bind();
  return std::unique_ptr<Shell>(new Shell(std::move(core)));
}

Shell::Shell(std::shared_ptr<Core> core) : core_(std::move(core)) {}

Shell::~Shell() {
  core_->windows.clear();
  // Queued work is dropped unrun, so its waiters hear that no answer comes.
  main_thread::unbind();
  core_.reset();
  g_shell_exists = false;
}

int Shell::run(const std::vector<WindowConfig>& windows, SetupStep setup) {
  for (const auto& config : windows) {
    if (auto built = create_window(config); !built) {
      shared::console::error("could not build the window \"" + config.label + "\": " + built.error());
      return 1;
    }
  }
  if (core_->loop == nullptr) core_->loop = g_main_loop_new(nullptr, FALSE);
  if (core_->signal_sources.empty()) core_->watch_end_signals();
  auto status = std::make_shared<int>(0);
  auto started = main_thread::post([this, status, setup = std::move(setup)] {
    if (!setup) return;
    if (auto done = setup(*this); !done) {
      shared::console::error("start-up failed: " + done.error());
      *status = 1;
      core_->stop_loop();
    }
  });
  if (!started) return 1;
  if (!core_->quit_asked) g_main_loop_run(core_->loop);
  return *status;
}

void Shell::quit() {
  std::weak_ptr<Core> weak = core_;
  (void)main_thread::post([weak] {
    if (auto core = weak.lock()) core->quit_requested();
  });
}

std::expected<Window*, std::string> Shell::create_window(const WindowConfig& config) {
  if (core_->find(config.label) != nullptr) {
    return std::unexpected("a window labelled \"" + config.label + "\" exists already");
  }
  auto window = Window::create(*core_, core_->context, core_->answers, config, core_->render_mode);
  if (!window) return std::unexpected(window.error());
  Window* raw = window->get();
  core_->windows.emplace(config.label, std::move(*window));
  return raw;
}

Window* Shell::window(std::string_view label) { return core_->find(label); }

void Shell::destroy_window(std::string_view label) {
  if (auto it = core_->windows.find(label); it != core_->windows.end()) {
    std::unique_ptr<Window> going = std::move(it->second);
    core_->windows.erase(it);
    core_->window_page_gone(*going);
  }
}

void Shell::emit_to(std::string window_label, std::string event, std::string payload_json) {
  if (main_thread::is_current()) return core_->emit_to(window_label, event, payload_json);
  std::weak_ptr<Core> weak = core_;
  (void)main_thread::post([weak, window_label = std::move(window_label), event = std::move(event),
                           payload_json = std::move(payload_json)] {
    if (auto core = weak.lock()) core->emit_to(window_label, event, payload_json);
  });
}

void Shell::emit_all(std::string event, std::string payload_json) {
  if (main_thread::is_current()) return core_->emit_all(event, payload_json);
  std::weak_ptr<Core> weak = core_;
  (void)main_thread::post([weak, event = std::move(event), payload_json = std::move(payload_json)] {
    if (auto core = weak.lock()) core->emit_all(event, payload_json);
  });
}

std::expected<void, std::string> Shell::restart() { return restart_process(core_->options.argv); }

}  // namespace tolvik::shell
