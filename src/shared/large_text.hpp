// Room for a long text written once from front to back (a list's JSON
// answer). A block of tens of megabytes comes fresh from the system on every
// call, and touching it one small page at a time costs far more than writing
// it: on a loaded machine, over a second for 80 MB. Backed by large pages the
// same block is touched in a few dozen steps.
#pragma once

#include <cstddef>
#include <string>

namespace tolvik::shared {

// Blocks from this size on are worth the large pages.
inline constexpr std::size_t kLargeTextBytes = std::size_t{4} << 20;

// Reserves room for `bytes` in `text`; a block of kLargeTextBytes or more is
// asked to be backed by large pages where the system offers them (a hint:
// without them the text is the same, only slower to fill).
void reserve_large(std::string& text, std::size_t bytes);

}  // namespace tolvik::shared
