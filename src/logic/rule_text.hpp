// Text handling for reading repeat rules: Unicode white space, Unicode
// upper-casing and counting in characters rather than bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvik::logic::rule_text {

// `text` without leading and trailing Unicode White_Space characters.
std::string_view trim(std::string_view text);

// Full Unicode upper-casing (one character may become several, ß → SS).
std::string to_upper(std::string_view text);

// The first `count` characters of `text` (all of it when shorter).
std::string_view first_chars(std::string_view text, std::size_t count);

}  // namespace tolvik::logic::rule_text
