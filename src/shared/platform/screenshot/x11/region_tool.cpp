#include "shared/platform/screenshot/x11/region_tool.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;

namespace tolvik::shared::platform::screenshot::x11 {

namespace {

std::string setting(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

struct Finished {
  int status = 0;
  std::string out;
};

// Runs the program, collecting its standard output, and waits for it.
std::expected<Finished, std::string> run_child(const std::vector<std::string>& args) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return std::unexpected(std::string(std::strerror(errno)));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  if (spawned != 0) {
    ::close(pipe_fds[0]);
    return std::unexpected(std::string(std::strerror(spawned)));
  }
  Finished done;
  char buffer[4096];
  while (true) {
    const ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
    if (n > 0) {
      done.out.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  ::close(pipe_fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return std::unexpected(std::string(std::strerror(errno)));
  }
  done.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  return done;
}

std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace

SlopMaimTool::SlopMaimTool() : slop_(setting("TOLVIK_SLOP", "/usr/bin/slop")), maim_(setting("TOLVIK_MAIM", "/usr/bin/maim")) {}

std::expected<int, std::string> SlopMaimTool::run(const std::filesystem::path& file) {
  auto region = run_child({slop_, "-f", "%g"});
  if (!region) return std::unexpected(region.error());
  const std::string geometry = trimmed(region->out);
  // slop exits non-zero, printing no region, when the person pressed Escape.
  if (region->status != 0 || geometry.empty()) return region->out.empty() ? 0 : region->status;
  auto shot = run_child({maim_, "-g", geometry, "-f", "png", file.string()});
  if (!shot) return std::unexpected(shot.error());
  return shot->status;
}

}  // namespace tolvik::shared::platform::screenshot::x11
