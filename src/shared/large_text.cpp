#include "shared/large_text.hpp"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace tolvik::shared {

void advise_large(const void* data, std::size_t bytes) {
#if defined(MADV_HUGEPAGE)
  // Only the whole pages inside the block can be advised.
  constexpr std::uintptr_t kPage = 4096;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (begin + kPage - 1) & ~(kPage - 1);
  const std::uintptr_t end = (begin + bytes) & ~(kPage - 1);
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

void reserve_large(std::string& text, std::size_t bytes) {
  if (bytes <= text.capacity()) return;
  text.reserve(bytes);
  if (text.capacity() >= kLargeTextBytes) advise_large(text.data(), text.capacity());
}

}  // namespace tolvik::shared
