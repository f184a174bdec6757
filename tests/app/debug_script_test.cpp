/*
 * Checks that debug_script_paths puts the file after each --debug-page-script into the main list
 * and the file after each --debug-capture-script into the capture list, keeping argument order
 * within each list.
 */
#include <gtest/gtest.h>

#include "app/debug_script.hpp"

namespace tolvik::app {
namespace {

TEST(DebugScripts, EachFlagNamesOneFileForItsWindowInOrder) {
  auto scripts = debug_script_paths({"tolvik", "--debug-page-script", "a.js", "--debug-capture-script", "b.js",
                                     "--debug-page-script", "c.js", "--debug-capture-script"});
  EXPECT_EQ(scripts.main, (std::vector<std::string>{"a.js", "c.js"}));
  EXPECT_EQ(scripts.capture, (std::vector<std::string>{"b.js"})) << "a flag without its file is ignored";
  // A bare file name with no flag before it is not collected.
  EXPECT_TRUE(debug_script_paths({"tolvik", "a.js"}).main.empty());
}

}  // namespace
}  // namespace tolvik::app
