// The command bridge between the shell and the dispatcher: a page call goes
// to the dispatcher with the window it came from, and the outcome completes
// the page's reply.
#pragma once

#include "commands/dispatch.hpp"
#include "shell/shell.hpp"

namespace tolvik::app {

// Ok answers the value's JSON, Error the AppError object, Refused the text.
void complete(const shell::Reply& reply, const commands::Outcome& outcome);

shell::CommandHandler command_handler(commands::Dispatcher& dispatcher);

}  // namespace tolvik::app
