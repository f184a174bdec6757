// The command bridge between the shell and the dispatcher: a page call goes
// to the dispatcher with the window it came from, and the outcome completes
// the page's reply.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/read_ahead.hpp"
#include "commands/dispatch.hpp"
#include "shell/shell.hpp"

namespace tolvik::app {

// Ok answers the value's JSON, Error the AppError object, Refused the text;
// the text is handed on, not copied.
void complete(const shell::Reply& reply, commands::Outcome outcome);

shell::CommandHandler command_handler(commands::Dispatcher& dispatcher);

// Reads ahead through `dispatcher`, marks writes on `db`.
ReadAhead::Hooks read_ahead_hooks(commands::Dispatcher& dispatcher, db::DbState* db, std::string window,
                                  std::string command);

// The application's bridge. Its dispatcher is built by the set-up step, once
// the managed state is complete; a call that comes before that waits and is
// sent as soon as the dispatcher exists. The main window's read of every
// record starts with the dispatcher (see ReadAhead). Main thread only, like
// the shell's command callback and the set-up step.
class CommandBridge {
 public:
  // How long an answer read ahead waits for the page's call.
  static constexpr unsigned kReadAheadSeconds = 30;

  CommandBridge() = default;
  CommandBridge(const CommandBridge&) = delete;
  CommandBridge& operator=(const CommandBridge&) = delete;
  ~CommandBridge();

  shell::CommandHandler handler();
  // Builds the dispatcher on the complete state, starts the read ahead and
  // sends the calls that waited.
  void start(commands::Managed& managed);
  // Finishes the tasks already started and stops the pool; nothing before start().
  void shut_down();

 private:
  struct Waiting {
    std::string window, command, args;
    shell::Reply reply;
  };
  void handle(const std::string& window, const std::string& command, const std::string& args, shell::Reply reply);

  std::unique_ptr<commands::Dispatcher> dispatcher_;
  std::vector<Waiting> waiting_;
  ReadAhead read_ahead_;
  unsigned expiry_source_ = 0;
};

}  // namespace tolvik::app
