// Runs a program to completion with the given standard input and collects
// its exit status and both output streams.
#pragma once

#include <string>
#include <vector>

namespace tolvik::testing {

struct ProcessResult {
  int exit_code = -1;  // -1 when it did not exit normally
  bool timed_out = false;
  std::string out;
  std::string err;
};

// The program runs in a process group of its own; when it has not finished
// (its output streams closed and it exited) within `timeout_seconds`, the
// whole group is killed, so a helper it left behind cannot hang the test.
ProcessResult run_process(const std::vector<std::string>& argv, const std::string& input = "",
                          int timeout_seconds = 120);

// Whether `parent` has a child process named `name` (pgrep).
bool has_child_named(int parent, const std::string& name);

// Path of a program built in this build tree, e.g. "tools/tolvik-call".
std::string built_program(const std::string& relative);

}  // namespace tolvik::testing

namespace tolvik::testing {

// A program running in the background with pipes to its standard streams,
// in a process group of its own, which is killed when the object goes.
class Spawned {
 public:
  explicit Spawned(const std::vector<std::string>& argv);
  ~Spawned();  // kills it when still running
  Spawned(const Spawned&) = delete;
  Spawned& operator=(const Spawned&) = delete;

  // The next line of standard output, without its newline; empty at the end
  // or after `timeout_ms` without one.
  std::string read_line(int timeout_ms = 10000);
  bool write(const std::string& text);
  void close_input();
  // Sends the signal and waits; answers the exit status (-1 when signalled).
  int kill_and_wait(int signal);
  // Waits for the exit status (-1 when signalled); after `timeout_ms` the
  // group is killed and the answer is -2.
  int wait(int timeout_ms = 60000);
  int pid() const { return pid_; }

 private:
  int pid_ = -1;
  int in_ = -1, out_ = -1;
  std::string pending_;
};

}  // namespace tolvik::testing
