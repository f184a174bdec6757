#include "support/xvfb.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace tolvik::testing {

pid_t start_private_xvfb(const char* screen, XvfbLifetime lifetime) {
  int fds[2];
  if (pipe(fds) != 0) return 0;
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return 0;
  }
  if (pid == 0) {
    if (lifetime == XvfbLifetime::EndsWithThisProcess) prctl(PR_SET_PDEATHSIG, SIGTERM);
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    // -noreset: by default the server resets whenever its last client
    // leaves, and a client connecting meanwhile is turned away; a test that
    // opens and closes a connection before the next would then find no
    // server for a moment.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp", "-noreset",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  pollfd ready{fds[0], POLLIN, 0};
  while (poll(&ready, 1, 60000) > 0) {
    char c = 0;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) {
    kill(pid, SIGTERM);
    return 0;
  }
  setenv("DISPLAY", (":" + number).c_str(), 1);
  // A private server asks for no authority.
  unsetenv("XAUTHORITY");
  return pid;
}

}  // namespace tolvik::testing
