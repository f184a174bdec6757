/*
 * Runs start-up's display-free steps and lends commands a view of the owned state; start_core
 * opens the database, sweeps attachments, then builds each owned object.
 */
#include "startup/core_start.hpp"

#include "attachment/storage.hpp"
#include "shared/console.hpp"
#include "db/migrate.hpp"

namespace tolvik::startup {

// The raw pointers are borrowed: they dangle once this CoreState, or a member later replaced, is
// gone.
commands::Managed CoreState::managed() {
  commands::Managed m;
  m.db = db.get();
  m.data_dir = &data_dir;
  m.sources = sources.get();
  m.hotkey = hotkey.get();
  m.opener = opener.get();
  return m;
}

std::expected<std::unique_ptr<CoreState>, std::string> start_core(const db::AppDirs& dirs) {
  auto path = db::resolve_db_path(dirs);
  if (!path) return std::unexpected(path.error());
  auto conn = db::open(path->string());
  if (!conn) return std::unexpected(conn.error().message());
  shared::console::info("db at " + path->string());

  auto state = std::make_unique<CoreState>();
  // A bare file name has no parent, so the data folder falls back to the working directory;
  // "tolvik.db" gives ".".
  state->data_dir.path = path->has_parent_path() ? path->parent_path() : std::filesystem::path(".");
  attachment::storage::sweep_at_start(*conn, state->data_dir.path);

  state->db = std::make_unique<db::DbState>(std::move(*conn));
  state->sources = std::make_unique<attachment::AllowedSources>();
  state->emitted = std::make_unique<platform::selection::EmittedSelections>();
  state->opener = std::make_unique<attachment::SystemOpener>();
  state->hotkey = std::make_unique<platform::hotkey::HotkeyState>(
      platform::hotkey::HotkeyStatus::Unsupported);
  return state;
}

}  // namespace tolvik::startup
