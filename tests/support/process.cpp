/*
 * Starts test programs with fork and execv, each in a process group of its own, connected through
 * pipes. run_process feeds standard input and collects both outputs with one poll loop, bounded by
 * a single deadline. It then reaps the child or kills its whole group. Spawned keeps a program
 * running and exposes line reads, writes and waits, and kills the group when it is destroyed or
 * has exited.
 */
#include "support/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace tolvik::testing {

ProcessResult run_process(const std::vector<std::string>& argv, const std::string& input, int timeout_seconds) {
  ProcessResult result;
  int in[2], out[2], err[2];
  // If any pipe fails, the result returns with exit_code -1 and nothing is run.
  if (pipe(in) || pipe(out) || pipe(err)) return result;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  pid_t pid = fork();
  if (pid == 0) {
    // The child joins its own group here and the parent repeats this below, so the group exists
    // whichever side runs first. kill(-pid) then reaches the program and everything it starts.
    setpgid(0, 0);
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // execv does no PATH search, so argv[0] must be a path. 127 reports that the exec itself
    // failed.
    execv(args[0], args.data());
    _exit(127);
  }
  setpgid(pid, pid);  // also here, so the group exists before either side goes on
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // With SIGPIPE ignored, writing to a child that closed its input returns an error instead of
  // killing the test.
  signal(SIGPIPE, SIG_IGN);
  std::size_t written = 0;
  if (input.empty()) close(in[1]);
  int in_fd = input.empty() ? -1 : in[1];
  bool out_open = true, err_open = true;
  while (out_open || err_open || in_fd >= 0) {
    // poll skips entries whose fd is negative, so closed streams and finished input drop out of
    // the set.
    pollfd fds[3] = {{out_open ? out[0] : -1, POLLIN, 0}, {err_open ? err[0] : -1, POLLIN, 0}, {in_fd, POLLOUT, 0}};
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timed_out = true;
      break;
    }
    int ready = poll(fds, 3, static_cast<int>(left.count()));
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    char buf[4096];
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      // End of file or a read error closes that stream. The loop ends once both outputs are closed
      // and the input is written or abandoned.
      if (n <= 0) {
        close(fds[i].fd);
        (i == 0 ? out_open : err_open) = false;
      } else {
        (i == 0 ? result.out : result.err).append(buf, static_cast<std::size_t>(n));
      }
    }
    if (in_fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t n = write(in_fd, input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      // A failed write abandons the rest of the input and closes the pipe, so the child still sees
      // end of file.
      if (n <= 0 || written == input.size()) {
        close(in_fd);
        in_fd = -1;
      }
    }
  }
  for (int fd : {out_open ? out[0] : -1, err_open ? err[0] : -1, in_fd}) {
    if (fd >= 0) close(fd);
  }
  int status = 0;
  // The same deadline covers output and exit. A child that closed its outputs but keeps running is
  // polled every 10 ms until that deadline.
  while (!result.timed_out && waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      result.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (result.timed_out) {
    ::kill(-pid, SIGKILL);
    waitpid(pid, &status, 0);
    return result;
  }
  // A child ended by a signal leaves exit_code at -1.
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  return result;
}

bool has_child_named(int parent, const std::string& name) {
  // pgrep exits with 0 only when it finds a process with that exact name whose parent is `parent`.
  return run_process({"/usr/bin/pgrep", "-P", std::to_string(parent), "-x", name}, "", 10).exit_code == 0;
}

// TOLVIK_BINARY_DIR comes from the build, so paths point into the build tree that compiled the
// tests.
std::string built_program(const std::string& relative) { return std::string(TOLVIK_BINARY_DIR) + "/" + relative; }

}  // namespace tolvik::testing

namespace tolvik::testing {

// Only standard input and output are piped. Standard error stays the test's own, so the program's
// messages show in the test log.
Spawned::Spawned(const std::vector<std::string>& argv) {
  int in[2], out[2];
  if (pipe(in) || pipe(out)) return;
  pid_ = fork();
  if (pid_ == 0) {
    setpgid(0, 0);
    dup2(in[0], 0);
    dup2(out[1], 1);
    for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  // A failed fork leaves pid_ at -1, so wait and kill_and_wait answer -1 and the destructor kills
  // nothing.
  if (pid_ > 0) setpgid(pid_, pid_);
  close(in[0]);
  close(out[1]);
  in_ = in[1];
  out_ = out[0];
  signal(SIGPIPE, SIG_IGN);
}

Spawned::~Spawned() {
  if (pid_ > 0) kill_and_wait(SIGKILL);
  if (in_ >= 0) close(in_);
  if (out_ >= 0) close(out_);
}

std::string Spawned::read_line(int timeout_ms) {
  while (true) {
    // Bytes after the last newline stay in pending_ for the next call. For example, "a\nb" returns
    // "a" and keeps "b". An empty line of output also returns empty.
    auto nl = pending_.find('\n');
    if (nl != std::string::npos) {
      std::string line = pending_.substr(0, nl);
      pending_.erase(0, nl + 1);
      return line;
    }
    pollfd fd{out_, POLLIN, 0};
    int ready = poll(&fd, 1, timeout_ms);
    if (ready <= 0) return {};
    char buf[4096];
    ssize_t n = read(out_, buf, sizeof buf);
    if (n <= 0) return {};
    pending_.append(buf, static_cast<std::size_t>(n));
  }
}

bool Spawned::write(const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(in_, text.data() + done, text.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void Spawned::close_input() {
  if (in_ >= 0) close(in_);
  in_ = -1;
}

// The signal goes to the program alone; wait() then reaps it and kills the rest of its group.
int Spawned::kill_and_wait(int sig) {
  if (pid_ <= 0) return -1;
  ::kill(pid_, sig);
  return wait();
}

int Spawned::wait(int timeout_ms) {
  if (pid_ <= 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  int status = 0;
  // The process is checked every 10 ms until it has exited or the deadline passes.
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(-pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      pid_ = -1;
      return -2;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Whatever it started and left running in its group goes with it.
  ::kill(-pid_, SIGKILL);
  // Clearing pid_ makes later waits, kills and the destructor do nothing.
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tolvik::testing
