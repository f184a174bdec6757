#include "app/run.hpp"

#include <memory>
#include <string>
#include <vector>

#include "commands/dispatch.hpp"
#include "app/debug_script.hpp"
#include "app/desktop_x11.hpp"
#include "app/drop_hook.hpp"
#include "app/reply_bridge.hpp"
#include "app/setup.hpp"
#include "app/shell_events.hpp"
#include "app/ui_assets.hpp"
#include "shared/console.hpp"
#include "shell/shell.hpp"
#include "startup/page_policy.hpp"
#include "update/settings.hpp"

namespace tolvik {

int run(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  // Owned here for the whole run; watcher threads hold what they need by
  // shared pointer.
  app::AppState state;
  std::unique_ptr<app::X11Desktop> desktop;  // made once the shell exists
  app::CommandBridge bridge;                  // its dispatcher is built by the set-up step

  // The order the shell sets things up in: the process part (restart with
  // these arguments), the opener (the main window's shell grants), the
  // command bridge, the window-event hook, then the set-up step in run(),
  // which completes the managed state and builds the dispatcher on it.
  shell::ShellOptions options;
  options.assets = std::make_shared<page_files::EmbeddedAssetSource>(app::built_in_ui_files());
  options.argv = args;
  options.content_security_policy = startup::page_policy();
  options.on_command = bridge.handler();
  options.on_window_event = [&](const shell::WindowEvent& event) {
    if (desktop) app::on_window_event(event, state.managed.sources, *desktop);
  };
  auto created = shell::Shell::create(std::move(options));
  if (!created) {
    shared::console::error(created.error());
    return 1;
  }
  shell::Shell& shell = **created;
  app::ShellEvents events(shell);
  state.managed.events = &events;
  desktop = std::make_unique<app::X11Desktop>(shell, state);
  state.managed.platform = desktop.get();
  update::Updater updater(update::settings_from_environment());
  state.managed.updater = &updater;

  db::XdgAppDirs dirs;
  const auto scripts = app::debug_script_paths(args);
  int status = shell.run({shell::main_window_config()}, [&](shell::Shell& s) -> std::expected<void, std::string> {
    if (auto done = app::set_up(state, dirs, *desktop); !done) return done;
    bridge.start(state.managed);
    for (const auto& [label, paths] : {std::pair{commands::kMainWindow, &scripts.main},
                                       std::pair{commands::kCaptureWindow, &scripts.capture}}) {
      shell::Window* window = paths->empty() ? nullptr : s.window(label);
      if (!window) continue;
      if (auto started = app::run_after_load(*window, *paths); !started) shared::console::error(started.error());
    }
    return {};
  });
  // Finish running tasks while the state they use still exists.
  bridge.shut_down();
  return status;
}

}  // namespace tolvik
