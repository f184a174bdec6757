// A variable set for a stretch of code comes back as it was: its old value,
// or unset.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "shell/scoped_env.hpp"

namespace tolvik::shell::testing {
namespace {

constexpr const char* kName = "TOLVIK_SCOPED_ENV_TEST";

TEST(ScopedEnv, SetsTheVariableAndPutsBackWhatWasThere) {
  unsetenv(kName);
  {
    ScopedEnv set(kName, "during");
    ASSERT_NE(std::getenv(kName), nullptr);
    EXPECT_EQ(std::string(std::getenv(kName)), "during");
  }
  EXPECT_EQ(std::getenv(kName), nullptr) << "a variable that was unset stays set";

  setenv(kName, "before", 1);
  {
    ScopedEnv set(kName, "");
    EXPECT_EQ(std::string(std::getenv(kName)), "");
  }
  ASSERT_NE(std::getenv(kName), nullptr);
  EXPECT_EQ(std::string(std::getenv(kName)), "before");
  unsetenv(kName);
}

}  // namespace
}  // namespace tolvik::shell::testing
