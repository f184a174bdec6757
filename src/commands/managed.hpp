// The managed state every command may be handed: made once at start-up,
// complete before the dispatcher is built, and shared by all calls. Commands
// take what they need from it; the page never supplies any of it.
#pragma once

#include <filesystem>
#include <string>

#include "model/events.hpp"

namespace tolvik::db {
class DbState;
}
namespace tolvik::attachment {
class AllowedSources;
class Opener;
}
namespace tolvik::platform::hotkey {
struct HotkeyState;
}
namespace tolvik::update {
class Updater;
}

namespace tolvik::commands {

// The directory that holds the database and the attachments directory.
struct DataDir {
  std::filesystem::path path;
};

class Platform;  // desktop integration, present in the application only

using model::events::EventSink;

// Every member but the last two is set before a dispatcher is built on it.
// The desktop and the self-update exist in the application only; a process
// without them leaves them null and their commands answer an error.
struct Managed {
  db::DbState* db = nullptr;
  DataDir* data_dir = nullptr;
  attachment::AllowedSources* sources = nullptr;
  platform::hotkey::HotkeyState* hotkey = nullptr;
  EventSink* events = nullptr;
  attachment::Opener* opener = nullptr;  // hands files to the desktop
  Platform* platform = nullptr;
  update::Updater* updater = nullptr;
};

}  // namespace tolvik::commands
