// The one way JSON text from outside the core becomes a value: call
// arguments, request lines and page events. The decoder keeps its own stack,
// so no input can run the thread out of stack, and it refuses values nested
// deeper than kMaxJsonDepth, so what it returns is safe to copy, compare and
// print (those recurse). Numbers beyond the 64-bit float range become
// infinities of their sign instead of failing the whole text, so a number in
// a key nobody reads costs nothing; the readers of numbers refuse them.
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "commands/codec.hpp"

namespace tolvik::commands {

inline constexpr std::size_t kMaxJsonDepth = 128;

enum class JsonDecodeFailure {
  Malformed,  // not one JSON value
  TooDeep,    // arrays and objects nested more than kMaxJsonDepth levels
};

// The value the text holds, with the same rules as nlohmann's parser: UTF-8
// strings, a leading byte-order mark skipped, whitespace around the value,
// the last of a repeated key kept, non-negative integers as unsigned values.
std::expected<Json, JsonDecodeFailure> decode_json(std::string_view text);

// The reason to put after "invalid args for command `X`: ".
std::string decode_failure_reason(JsonDecodeFailure failure);

}  // namespace tolvik::commands
