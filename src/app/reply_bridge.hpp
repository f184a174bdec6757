// The command bridge between the shell and the dispatcher: a page call goes
// to the dispatcher with the window it came from, and the outcome completes
// the page's reply.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "commands/dispatch.hpp"
#include "shell/shell.hpp"

namespace tolvik::app {

// Ok answers the value's JSON, Error the AppError object, Refused the text;
// the text is handed on, not copied.
void complete(const shell::Reply& reply, commands::Outcome outcome);

shell::CommandHandler command_handler(commands::Dispatcher& dispatcher);

// The application's bridge. Its dispatcher is built by the set-up step, once
// the managed state is complete; a call that comes before that waits and is
// sent as soon as the dispatcher exists. Main thread only, like the shell's
// command callback and the set-up step.
class CommandBridge {
 public:
  shell::CommandHandler handler();
  // Builds the dispatcher on the complete state and sends the calls that waited.
  void start(commands::Managed& managed);
  // Finishes the tasks already started and stops the pool; nothing before start().
  void shut_down();

 private:
  struct Waiting {
    std::string window, command, args;
    shell::Reply reply;
  };
  std::unique_ptr<commands::Dispatcher> dispatcher_;
  std::vector<Waiting> waiting_;
};

}  // namespace tolvik::app
