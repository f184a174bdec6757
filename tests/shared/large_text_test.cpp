// Room for a long text: at least what was asked, the text already there kept,
// below and above the size that asks for large pages.
#include <gtest/gtest.h>

#include <string>

#include "shared/large_text.hpp"

namespace tolvik::shared {
namespace {

TEST(LargeText, ReservesTheRoomAndKeepsTheText) {
  struct Case {
    const char* what;
    std::string text;
    std::size_t bytes;
  };
  const Case cases[] = {
      {"empty, small", "", 100},
      {"empty, large", "", kLargeTextBytes * 3 + 17},
      {"with text, large", "[{\"id\":\"itm_1\"}", kLargeTextBytes + 1},
      {"with text, less than it holds", std::string(5000, 'x'), 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = c.text;
    reserve_large(text, c.bytes);
    EXPECT_EQ(text, c.text);
    EXPECT_GE(text.capacity(), c.bytes);
    // The whole room can be written.
    text.append(text.capacity() - text.size(), 'y');
    EXPECT_EQ(text.compare(0, c.text.size(), c.text), 0);
  }
}

}  // namespace
}  // namespace tolvik::shared
