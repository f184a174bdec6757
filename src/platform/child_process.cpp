#include "platform/child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "shared/utf8.hpp"

extern char** environ;

namespace tolvik::platform {

namespace {

std::string system_text(int error) { return std::strerror(error); }

void close_all(std::initializer_list<int> fds) {
  for (int fd : fds) ::close(fd);
}

// Reads both streams until each ends, so a child that fills one pipe while
// we wait on the other cannot stall.
void read_both(int out_fd, int err_fd, ChildOutput& result) {
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* into[2] = {&result.out, &result.err};
  char buffer[4096];
  int open = 2;
  while (open > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

}  // namespace

std::expected<ChildOutput, std::string> run_child(const std::vector<std::string>& args, const std::string& input) {
  if (args.empty()) return std::unexpected(std::string("no program to run"));
  // Close-on-exec, so a child another thread starts meanwhile cannot hold our
  // pipe ends open (this child gets its own through the dup2 actions below).
  int pipes[3][2];
  int made = 0;
  for (; made < 3; ++made) {
    if (::pipe2(pipes[made], O_CLOEXEC) != 0) break;
  }
  if (made < 3) {
    const int error = errno;
    for (int i = 0; i < made; ++i) close_all({pipes[i][0], pipes[i][1]});
    return std::unexpected(system_text(error));
  }
  auto& [in_read, in_write] = pipes[0];
  auto& [out_read, out_write] = pipes[1];
  auto& [err_read, err_write] = pipes[2];
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in_read, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out_write, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err_write, STDERR_FILENO);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close_all({in_read, out_write, err_write});
  if (spawned != 0) {
    close_all({in_write, out_read, err_read});
    return std::unexpected(system_text(spawned));
  }
  for (std::size_t done = 0; done < input.size();) {
    const ssize_t n = ::write(in_write, input.data() + done, input.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(in_write);
  ChildOutput result;
  read_both(out_read, err_read, result);
  close_all({out_read, err_read});
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return std::unexpected(system_text(errno));
  }
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  return result;
}

std::string one_line(std::string_view text, std::size_t limit) {
  std::string line;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view part = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const auto first = part.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) continue;
    part = part.substr(first, part.find_last_not_of(" \t\r") - first + 1);
    if (!line.empty()) line += ' ';
    line += part;
  }
  if (line.size() > limit) {
    line.resize(limit);
    line += "…";
  }
  return shared::utf8::make_valid(line);
}

}  // namespace tolvik::platform
