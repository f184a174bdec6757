/*
 * Gives the X11 and GTK desktop to the rest of the app through one shared Parts object, which
 * holds the X11 helpers, the panel, the file dialog and a four-thread blocking pool. Each command
 * method passes these parts to a platform function. Steps that must touch GTK are sent to the main
 * thread through `hand_over`, and slow work such as the selection grab and gesture handling goes
 * to the pool. The watcher threads and the pool jobs hold their own copy of the shared pointer, so
 * the parts outlive the X11Desktop that made them.
 */
#include "app/desktop_x11.hpp"

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>
#include <filesystem>
#include <thread>

#include <unistd.h>

#include "attachment/opener.hpp"
#include "commands/registry.hpp"
#include "platform/capture_panel/last_placed.hpp"
#include "platform/capture_panel/operations.hpp"
#include "platform/capture_panel/window_commands.hpp"
#include "x11/capture_panel/shell_panel.hpp"
#include "platform/hotkey/gestures.hpp"
#include "platform/hotkey/handed_panel.hpp"
#include "platform/hotkey/permission_request.hpp"
#include "platform/hotkey/recogniser.hpp"
#include "platform/hotkey/status_report.hpp"
#include "platform/hotkey/watcher.hpp"
#include "x11/hotkey/voice_key_filter.hpp"
#include "x11/hotkey/xinput_tap.hpp"
#include "platform/screenshot/capture_files.hpp"
#include "platform/screenshot/file_dialog.hpp"
#include "platform/screenshot/region_shot.hpp"
#include "x11/screenshot/gtk_file_dialog.hpp"
#include "x11/screenshot/region_tool.hpp"
#include "platform/selection/grab.hpp"
#include "platform/selection/watcher.hpp"
#include "x11/selection/x_sources.hpp"
#include "shell/main_thread.hpp"

namespace tolvik::app {

namespace cp = platform::capture_panel;
namespace hk = platform::hotkey;
namespace sel = platform::selection;
namespace shot = platform::screenshot;
using shared::error::AppError;

namespace {

cp::HandOver shell_hand_over() {
  // Lets the platform code run a step on the GTK main thread and receive a failure to run it as a
  // string.
  return [](const std::function<void()>& step) -> std::expected<void, std::string> {
    return shell::run_on_main(step);
  };
}

// A plain function, so it can be passed wherever a function pointer is expected.
void sleep_for(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

}  // namespace

// Everything the watcher threads and the blocking pool use, shared with them.
struct X11Desktop::Parts {
  // Members are built in the order they are declared, so `hand_over` already exists when `dialog`
  // is given it.
  Parts(shell::Shell& shell, AppState& state)
      : state(state), panel(shell), displays(shell), dialog(hand_over) {
    // The callback captures `this` and asks the panel for its X window only when it is called, not
    // now.
    frontmost.set_own_panel([this] { return panel.x_window(); });
  }

  // Built fresh on each call, around the shared last-placed position.
  cp::PanelContext panel_context() { return {panel, displays, cp::last_placed()}; }
  // These two dereference pointers that the set-up step fills in, so they must not be called
  // before it has run.
  commands::EventSink& events() { return *state.managed.events; }
  sel::EmittedSelections& emitted() { return *state.core->emitted; }

  sel::GrabDeps grab_deps() {
    // The grab gets the process's own pid and a real clock and sleep.
    return {.reader = reader,
            .clipboard = clipboard,
            .keys = keys,
            .running = sel::grab_running(),
            .own_pid = getpid(),
            .now = [] { return std::chrono::steady_clock::now(); },
            .sleep = &sleep_for};
  }

  // Runs the grab for that application on the blocking pool.
  void start_grab(std::optional<sel::Pid> pid) {
    // Captures `this` without a shared pointer; the callers keep the parts alive through their own
    // copy.
    asio::post(blocking, [this, pid] { sel::run_grab(pid, grab_deps(), emitted(), events()); });
  }

  AppState& state;
  cp::HandOver hand_over = shell_hand_over();
  x11::capture_panel::ShellPanel panel;
  x11::capture_panel::ShellDisplays displays;
  x11::selection::XFrontmostApp frontmost;
  x11::selection::XSelectionReader reader;
  x11::selection::XPointerButtons buttons;
  x11::selection::XTestKeySynthesiser keys;
  x11::selection::XclipClipboard clipboard;
  x11::hotkey::XInputKeyboardTap tap;
  hk::Recogniser recogniser;
  x11::screenshot::SlopMaimTool region_tool;
  x11::screenshot::GtkFileDialog dialog;
  attachment::SystemOpener opener;
  // Four threads, so at most four blocking jobs run at once and any others wait in the pool's
  // queue.
  asio::thread_pool blocking{4};
};

namespace {

// The gestures' way to the blocking pool.
class PoolBackground final : public hk::Background {
 public:
  // Holds a plain reference; it is made on a pool job's stack and lasts only for that job.
  explicit PoolBackground(X11Desktop::Parts& parts) : parts_(parts) {}
  void start_grab(std::optional<sel::Pid> pid) override { parts_.start_grab(pid); }
  void wait(std::chrono::milliseconds duration) override { sleep_for(duration); }

 private:
  X11Desktop::Parts& parts_;
};

}  // namespace

X11Desktop::X11Desktop(shell::Shell& shell, AppState& state)
    : shell_(shell), state_(state), parts_(std::make_shared<Parts>(shell, state)) {}

// The keyboard watcher's hooks keep the parts alive for the rest of the run.
X11Desktop::~X11Desktop() = default;

std::expected<void, std::string> X11Desktop::init_capture_panel() {
  // The builder lambda captures `this`, so it must be used while this object lives.
  auto built = cp::init(parts_->panel_context(), [this] { return x11::capture_panel::build_capture_window(shell_); });
  // Either window may have the keyboard when the voice gesture is pressed.
  for (std::string_view label : {commands::kMainWindow, std::string_view(cp::kPanelLabel)}) {
    // Only windows that exist at this point are covered; a missing label is skipped.
    if (shell::Window* w = shell_.window(label)) x11::hotkey::keep_voice_key_from(w->native_window());
  }
  return built;
}

hk::HotkeyStatus X11Desktop::spawn_keyboard_watcher(std::shared_ptr<startup::HotkeyGate> reports) {
  // Copies the shared pointer, so the hooks keep the parts alive after this object is gone.
  auto parts = parts_;
  hk::WatcherHooks hooks;
  hooks.report = [parts, reports](hk::HotkeyStatus status) {
    reports->report(status);
    hk::report_status(nullptr, parts->events(), status);  // the gate keeps the state
  };
  hooks.on_gesture = [parts](hk::Gesture gesture, std::uint32_t event_time) {
    // The gesture's task waits on the main thread, so it runs on the pool,
    // never on the watcher thread.
    asio::post(parts->blocking, [parts, gesture, event_time] {
      // Each gesture builds its own panel handle, carrying that gesture's X event time.
      hk::HandedPanel panel(parts->hand_over, parts->panel_context(), parts->frontmost, event_time);
      PoolBackground background(*parts);
      hk::GestureContext ctx{panel, background, parts->emitted(), parts->events()};
      // Gestures other than these two do nothing.
      if (gesture == hk::Gesture::Capture) hk::on_capture_gesture(ctx);
      if (gesture == hk::Gesture::Voice) hk::on_voice_gesture(ctx);
    });
  };
  hooks.sleep = &sleep_for;
  return hk::spawn(parts->tap, parts->recogniser, std::move(hooks));
}

void X11Desktop::spawn_selection_watcher() {
  auto parts = parts_;
  // A detached thread with no way to stop it; its copy of `parts` keeps them alive for the rest of
  // the run.
  std::thread([parts] {
    // Reports only whether the main loop accepted the job, not what the job returned.
    auto post = [](std::function<void()> fn) { return shell::main_thread::post(std::move(fn)).has_value(); };
    auto look = [parts] {
      sel::PanelGlance glance;
      glance.visible = parts->panel.registered() && parts->panel.is_visible();
      // The frontmost application is looked up only while the panel shows.
      if (glance.visible) glance.frontmost = parts->frontmost.frontmost_pid();
      return glance;
    };
    sel::SelectionWatcher watcher({.probe = [post, look] { return sel::probe_through(post, look); },
                                   .reader = parts->reader,
                                   .buttons = parts->buttons,
                                   .emitted = parts->emitted(),
                                   .events = parts->events(),
                                   .own_pid = getpid()});
    sel::run_selection_watcher(watcher, &sleep_for);
  }).detach();
}

void X11Desktop::offer_dropped_files(std::vector<std::string> paths) {
  std::vector<std::filesystem::path> files(paths.begin(), paths.end());
  shot::offer_dropped_files(files, parts_->events());
}

X11Desktop::Result<void> X11Desktop::show_capture_window() {
  return cp::show_capture_window(parts_->hand_over, parts_->panel_context(), parts_->events());
}

X11Desktop::Result<void> X11Desktop::hide_capture_window() {
  return cp::hide_capture_window(parts_->hand_over, parts_->panel_context(), parts_->emitted());
}

X11Desktop::Result<void> X11Desktop::resize_capture_window(double width, double height) {
  return cp::resize_capture_window(parts_->hand_over, parts_->panel_context(), width, height);
}

X11Desktop::Result<void> X11Desktop::focus_main_window() {
  // The lookup and focus run on the main thread; a failure to hand over or a missing window
  // becomes an internal AppError.
  auto focused = cp::on_main<void>(parts_->hand_over, [this]() -> std::expected<void, std::string> {
    shell::Window* main = shell_.window(commands::kMainWindow);
    if (!main) return std::unexpected(std::string("the main window is gone"));
    main->focus();
    return {};
  });
  if (!focused) return std::unexpected(AppError::internal(focused.error()));
  return {};
}

X11Desktop::Result<void> X11Desktop::grab_selection() {
  auto parts = parts_;
  // The first lambda finds the frontmost pid on the main thread, and the second starts the grab
  // for that pid on the pool.
  return sel::grab_selection(
      [parts] {
        return cp::on_main<std::optional<sel::Pid>>(
            parts->hand_over, [parts]() -> std::expected<std::optional<sel::Pid>, std::string> {
              return parts->frontmost.frontmost_pid();
            });
      },
      [parts](std::optional<sel::Pid> pid) { parts->start_grab(pid); });
}

X11Desktop::Result<std::optional<X11Desktop::AttachmentFile>> X11Desktop::capture_region(std::int64_t now_millis) {
  // The millisecond count is passed on as a double.
  return shot::capture_region(parts_->region_tool, state_.core->data_dir.path, static_cast<double>(now_millis));
}

X11Desktop::Result<std::vector<X11Desktop::AttachmentFile>> X11Desktop::pick_capture_attachments() {
  return shot::pick_capture_attachments(parts_->dialog, *state_.core->sources);
}

X11Desktop::Result<void> X11Desktop::open_capture_attachment(const std::string& path) {
  return shot::open_capture_attachment(path, *state_.core->sources, state_.core->data_dir.path, parts_->opener);
}

X11Desktop::Result<void> X11Desktop::request_hotkey_permission() {
  // Raw key events need no permission on X11, so there is no settings
  // program to send the person to.
  return hk::request_permission(parts_->tap, parts_->hand_over, [] {
    return std::expected<void, std::string>(
        std::unexpected(std::string("this desktop has no settings for the keyboard permission")));
  });
}

}  // namespace tolvik::app
