// The main window's first read of every record, made while its page loads.
//
// With a large library `list_all_items` is the longest wait before the main
// window shows rows, and the page cannot ask for it before its scripts have
// loaded. Its answer only changes when something is written, so the bridge
// starts the read as soon as the core is open and gives the page's first such
// call that answer, unless the database was written between the read's start
// and the call: then the call runs as any other. An answer no call has taken
// is dropped when `expire` runs.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "commands/registry.hpp"
#include "db/sqlite.hpp"
#include "shell/reply.hpp"

namespace tolvik::app {

class ReadAhead {
 public:
  using Done = std::function<void(commands::Outcome)>;
  struct Hooks {
    // Runs the read and calls `done` with its outcome, from any thread.
    std::function<void(Done done)> read;
    // Runs the call as usual, for when the answer read ahead may be stale.
    std::function<void(shell::Reply reply)> call;
    // The database's write mark now; none when it could not be taken.
    std::function<std::optional<db::WriteMark>()> mark;
    // Runs a task on a worker thread (a mark waits for the database).
    std::function<void(std::function<void()>)> post;
  };

  ReadAhead() = default;
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // Starts reading ahead what `window` would get from `command` with no
  // arguments. Once only.
  void start(std::string window, std::string command, Hooks hooks);

  // Takes the page's call when it is the first one for what was read ahead:
  // the reply is then answered (at once or when the read is done) and this
  // returns true. Any other call returns false and is the caller's to send.
  // Main thread.
  bool take(std::string_view window, std::string_view command, std::string_view args, shell::Reply& reply);

  // Drops the answer if no call has taken it yet; later calls run as usual.
  void expire();

 private:
  struct State;
  static void settle(const std::shared_ptr<State>& s, commands::Outcome outcome, shell::Reply reply);
  std::shared_ptr<State> state_;
};

}  // namespace tolvik::app
