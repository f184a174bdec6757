// The typed description of every command and every named type the commands
// use, from which the page client is generated.
#pragma once

#include <span>

#include "commands/codec.hpp"
#include "model/descriptions.hpp"

namespace tolvik::commands {

// {"commands": [...], "types": [...]}: commands in table order; each named
// type once, in the order something first refers to it.
OrderedJson build_catalogue();

// Every description a command may refer to, whatever module owns it.
std::span<const std::span<const model::desc::TypeDesc>> type_sources();
const model::desc::TypeDesc* find_named_type(std::string_view name);

}  // namespace tolvik::commands
