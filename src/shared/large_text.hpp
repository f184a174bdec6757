// Room for a long text or list written once from front to back (a list's
// JSON answer, the rows a read gathers). A block of tens of megabytes comes
// fresh from the system on every call, and touching it one small page at a
// time costs far more than writing it: on a loaded machine, over a second for
// 80 MB. Backed by large pages the same block is touched in a few dozen steps.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tolvik::shared {

// Blocks from this size on are worth the large pages.
inline constexpr std::size_t kLargeTextBytes = std::size_t{4} << 20;

// Asks for the block to be backed by large pages where the system offers
// them (a hint: without them the contents are the same, only slower to fill).
void advise_large(const void* data, std::size_t bytes);

// Reserves room for `bytes` in `text`; a block of kLargeTextBytes or more is
// advised as above.
void reserve_large(std::string& text, std::size_t bytes);

// The same for `count` elements of a list.
template <class T>
void reserve_large(std::vector<T>& rows, std::size_t count) {
  if (count <= rows.capacity()) return;
  rows.reserve(count);
  if (rows.capacity() * sizeof(T) >= kLargeTextBytes) advise_large(rows.data(), rows.capacity() * sizeof(T));
}

}  // namespace tolvik::shared
