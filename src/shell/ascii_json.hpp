// A JSON text checked and copied in one pass, as ASCII: what the shell hands
// a page must be one whole JSON value, and a large answer should be read once
// and copied once, without building a document.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvik::shell {

// When `text` is one JSON value (RFC 8259, strings of well-formed UTF-8,
// \u escapes with paired surrogates), appends it to `out` without its
// white space and with each character outside ASCII written as a \u escape
// (two for one beyond U+FFFF), and gives true. Otherwise gives false and
// leaves `out` as it was.
bool append_ascii_json(std::string& out, std::string_view text);

// Whether `text` is one JSON value by the same rules, read once without a
// copy: a large answer that goes to the page as it was written.
bool is_json_text(std::string_view text);

// How many bytes append_ascii_json adds for `text` at most (exactly, when
// `text` is JSON without white space): room reserved once for a large answer.
std::size_t ascii_json_size_bound(std::string_view text);

}  // namespace tolvik::shell
