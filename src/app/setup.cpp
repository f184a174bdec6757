#include "app/setup.hpp"

#include "shared/console.hpp"

namespace tolvik::app {

std::expected<void, std::string> set_up(AppState& state, const db::AppDirs& dirs,
                                        startup::DesktopIntegration& desktop) {
  auto core = startup::start_core(dirs);
  if (!core) return std::unexpected(core.error());
  state.core = std::move(*core);
  // Keep what run() put in beforehand (the event sink, the platform).
  commands::Managed registered = state.core->managed();
  state.managed.db = registered.db;
  state.managed.data_dir = registered.data_dir;
  state.managed.sources = registered.sources;
  state.managed.opener = registered.opener;

  if (auto panel = desktop.init_capture_panel(); !panel) shared::console::error(panel.error());

  // A report the watcher sends before it is registered is held by the gate.
  auto first = desktop.spawn_keyboard_watcher(state.hotkey_reports);
  state.managed.hotkey = &state.hotkey_reports->register_state(first);
  shared::console::info("global gesture: " + std::string(platform::hotkey::status_name(first)));

  desktop.spawn_selection_watcher();
  return {};
}

}  // namespace tolvik::app
