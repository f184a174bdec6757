// The typed description of every command, every event the core and the
// pages exchange and every named type they use, from which the page client
// is generated.
#pragma once

#include <span>

#include "commands/codec.hpp"
#include "model/descriptions.hpp"

namespace tolvik::commands {

// {"commands": [...], "events": [...], "types": [...]}: commands and events
// in their tables' order; each named type once, in the order something first
// refers to it (the commands before the events).
OrderedJson build_catalogue();

// Every description a command or an event may refer to, whatever module owns it.
std::span<const std::span<const model::desc::TypeDesc>> type_sources();
const model::desc::TypeDesc* find_named_type(std::string_view name);

}  // namespace tolvik::commands
