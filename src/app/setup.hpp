// The application's set-up step: run once on the main thread after the main
// window exists. It opens the database, registers the managed state and
// starts the desktop integration.
#pragma once

#include <expected>
#include <memory>
#include <string>

#include "commands/managed.hpp"
#include "startup/core_start.hpp"
#include "startup/hotkey_gate.hpp"
#include "startup/platform_hooks.hpp"
#include "db/path.hpp"

namespace tolvik::app {

// What start-up registers, kept for the life of the process. run() puts in
// the event sink, the desktop and the updater; the set-up step completes
// `managed`, and only then is the dispatcher built on it.
struct AppState {
  std::unique_ptr<startup::CoreState> core;
  std::shared_ptr<startup::HotkeyGate> hotkey_reports = std::make_shared<startup::HotkeyGate>();
  commands::Managed managed;
};

// Only resolving the data directory and opening the database fail it; the
// error is the text the start ends with.
std::expected<void, std::string> set_up(AppState& state, const db::AppDirs& dirs,
                                        startup::DesktopIntegration& desktop);

}  // namespace tolvik::app
