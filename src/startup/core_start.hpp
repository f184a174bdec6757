// The display-free part of start-up: find and open the database, finish the
// file deletions left pending, and make the managed state. The application's
// set-up step and the command driver both run it, with the same console lines.
#pragma once

#include <expected>
#include <memory>
#include <string>

#include "attachment/opener.hpp"
#include "attachment/sources.hpp"
#include "commands/managed.hpp"
#include "db/path.hpp"
#include "db/state.hpp"
#include "platform/hotkey/status.hpp"
#include "platform/selection/emitted.hpp"

namespace tolvik::startup {

// Owns the managed state objects for the life of the program.
struct CoreState {
  std::unique_ptr<db::DbState> db;
  commands::DataDir data_dir;
  std::unique_ptr<attachment::AllowedSources> sources;
  std::unique_ptr<platform::selection::EmittedSelections> emitted;
  // "Unsupported" until a keyboard watcher reports; the application's set-up
  // hands the watcher's own state to the commands instead.
  std::unique_ptr<platform::hotkey::HotkeyState> hotkey;
  std::unique_ptr<attachment::Opener> opener;  // the system's, or a recording one without a desktop

  commands::Managed managed();
};

// Finds and opens the database (schema brought up to date), sweeps the
// attachment folder of what an earlier run left half-done, and builds the
// managed state around the connection; only the event sink, the desktop and
// the updater are the caller's to add. An error is the text that ends the start.
std::expected<std::unique_ptr<CoreState>, std::string> start_core(const db::AppDirs& dirs);

}  // namespace tolvik::startup
