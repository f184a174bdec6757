/*
 * Runs a helper program to its end with posix_spawn. The child's stdin and stdout are rewired by
 * spawn file actions onto two pipes. The parent writes all the input and closes its write end so
 * the child sees end of file. It then reads the output until end of file and reaps the child.
 * Failures before the spawn and from waitpid come back as strerror text, and the exit status is
 * folded into one integer.
 */
#include "platform/child_process.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// The parent's environment is passed unchanged to the child.
extern char** environ;

namespace tolvik::platform {

namespace {

std::string system_text(int error) { return std::strerror(error); }

void close_all(std::initializer_list<int> fds) {
  for (int fd : fds) ::close(fd);
}

}  // namespace

std::expected<ChildOutput, std::string> run_child(const std::vector<std::string>& args, const std::string& input,
                                                  ChildStdout output) {
  // An empty list would leave argv[0] null for posix_spawn, so it is refused before any pipe is
  // made.
  if (args.empty()) return std::unexpected(std::string("no program to run"));
  // Close-on-exec, so a child another thread starts meanwhile cannot hold our
  // pipe ends open (this child gets its own through the dup2 actions below).
  int in_pipe[2], out_pipe[2];
  if (::pipe2(in_pipe, O_CLOEXEC) != 0) return std::unexpected(system_text(errno));
  if (::pipe2(out_pipe, O_CLOEXEC) != 0) {
    // errno is saved first, because the closes below may overwrite it.
    const int error = errno;
    close_all({in_pipe[0], in_pipe[1]});
    return std::unexpected(system_text(error));
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in_pipe[0], STDIN_FILENO);
  if (output == ChildStdout::Discard) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  } else {
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
  }
  // After the dup2 actions, the child keeps only its copies on descriptors 0 and 1; the four
  // original pipe ends are closed in it.
  for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1]}) posix_spawn_file_actions_addclose(&actions, fd);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // argv[0] is used as a path as it stands; posix_spawn, unlike posix_spawnp, does not search
  // PATH.
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops the child's ends at once. While out_pipe[1] stayed open here, the read loop
  // below would never see end of file; with Discard, the pipe has no writer left and the read ends
  // at once.
  close_all({in_pipe[0], out_pipe[1]});
  if (spawned != 0) {
    close_all({in_pipe[1], out_pipe[0]});
    return std::unexpected(system_text(spawned));
  }
  // Writes in pieces until all the input is sent. EINTR retries; a zero write or any other failure
  // stops writing without an error, and the run goes on.
  for (std::size_t done = 0; done < input.size();) {
    const ssize_t n = ::write(in_pipe[1], input.data() + done, input.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(in_pipe[1]);
  ChildOutput result;
  char buffer[4096];
  while (true) {
    const ssize_t n = ::read(out_pipe[0], buffer, sizeof buffer);
    if (n > 0) {
      result.out.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    // EINTR retries; end of file (0) or any other read error ends the collection.
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  ::close(out_pipe[0]);
  int status = 0;
  // waitpid is retried on EINTR. Any other failure returns its text, and the output collected so
  // far is dropped.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return std::unexpected(system_text(errno));
  }
  // Example: a child ended by signal 9 gives 137. A status that is neither an exit nor a signal
  // gives 128.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  return result;
}

}  // namespace tolvik::platform
