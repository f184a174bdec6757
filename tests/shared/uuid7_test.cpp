#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "shared/uuid7.hpp"

namespace tolvik::shared {
namespace {

void expect_version_seven(const Uuid& u) {
  EXPECT_EQ(u[6] >> 4, 7);
  EXPECT_EQ(u[8] >> 6, 2);
}

// Many ids in a tight loop share their milliseconds; they must still come out
// in the order they were made, from every thread alike.
TEST(Uuid7, IdsMadeInOneMillisecondKeepTheOrderTheyWereMadeIn) {
  std::vector<std::vector<std::string>> made(4);
  std::vector<std::thread> threads;
  for (auto& ids : made) {
    threads.emplace_back([&ids] {
      for (int i = 0; i < 20000; ++i) {
        const Uuid u = uuid7();
        expect_version_seven(u);
        ids.push_back(uuid_simple(u));
      }
    });
  }
  for (auto& t : threads) t.join();
  std::size_t shared_millisecond = 0;
  for (const auto& ids : made) {
    for (std::size_t i = 1; i < ids.size(); ++i) {
      ASSERT_LT(ids[i - 1], ids[i]) << "at " << i;
      if (ids[i - 1].substr(0, 12) == ids[i].substr(0, 12)) ++shared_millisecond;
    }
  }
  EXPECT_GT(shared_millisecond, 0u) << "no two ids fell in one millisecond, so the order was not put to the test";
}

TEST(Uuid7, AnIdForAGivenMillisecondCarriesItAndTheVersionBits) {
  const Uuid u = uuid7_at(0x0123456789abULL);
  EXPECT_EQ(uuid_simple(u).substr(0, 12), "0123456789ab");
  expect_version_seven(u);
}

}  // namespace
}  // namespace tolvik::shared
