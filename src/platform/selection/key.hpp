// The key a selected text is remembered by: two texts that differ only in
// surrounding white space, no-break spaces or carriage returns are the same
// selection.
#pragma once

#include <string>
#include <string_view>

namespace tolvik::platform::selection {

// Trimmed of Unicode white space, each U+00A0 inside made a plain space,
// every carriage return removed.
std::string selection_key(std::string_view text);

// Whether nothing but Unicode white space is left: such a text is never sent.
bool is_blank(std::string_view text);

// The text without leading and trailing Unicode white space. Invalid UTF-8
// counts as text.
std::string_view trim_white_space(std::string_view text);

}  // namespace tolvik::platform::selection
