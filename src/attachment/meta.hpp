// MIME types of attached files, from the file name's extension. Two tables:
// the one add_attachment stores with a row, and the wider one guess_mime
// answers for capture files. They differ on purpose for a few types.
#pragma once

#include <string>
#include <string_view>

namespace tolvik::attachment::meta {

// The type stored with an attachment row. The extension is the text after the
// last "."; a name without "." is taken whole as its extension (so a file
// named "pdf" is a PDF). Unknown: "application/octet-stream".
std::string_view stored_mime(std::string_view file_name);

// The type offered for a capture file. A name without "." or ending in "."
// has no extension. Unknown or none: the empty text.
std::string_view guess_mime(std::string_view file_name);

// ASCII A-Z to a-z, every other byte unchanged.
std::string ascii_lower(std::string_view text);

}  // namespace tolvik::attachment::meta
