#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "shell/process.hpp"

namespace tolvik::shell {
namespace {

// A restart runs this very program again with the arguments it is given:
// the child re-runs one test of this binary and its output says so.
TEST(Restart, RunsTheSameProgramAgainWithTheArguments) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    (void)restart_process({"test_shell", "--gtest_filter=WindowConfig.TheMainWindow"});
    _exit(99);  // only when the restart failed
  }
  close(out[1]);
  std::string output;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(output.find("[       OK ] WindowConfig.TheMainWindow"), std::string::npos) << output;
}

}  // namespace
}  // namespace tolvik::shell
