/*
 * Connects the shell's command calls to the dispatcher: command_handler forwards each call's
 * window, command and argument text, and complete maps the outcome's kind onto the matching reply
 * method.
 */
#include "lib/app/reply_bridge.hpp"

namespace tolvik::app {

void complete(const shell::Reply& reply, const commands::Outcome& outcome) {
  using Kind = commands::Outcome::Kind;
  switch (outcome.kind) {
    case Kind::Ok: reply.ok(outcome.json); return;
    case Kind::Error: reply.error(outcome.json); return;
    case Kind::Refused: reply.refused(outcome.text); return;
  }
}

shell::CommandHandler command_handler(commands::Dispatcher& dispatcher) {
  // The dispatcher is captured by reference, so it must outlive every handler returned here and
  // every dispatch still pending.
  return [&dispatcher](const std::string& window, const std::string& command, const std::string& args,
                       shell::Reply reply) {
    // The reply is moved into the completion callback, which may run after this handler returns.
    dispatcher.dispatch_text(window, command, args,
                             [reply = std::move(reply)](commands::Outcome outcome) { complete(reply, outcome); });
  };
}

}  // namespace tolvik::app
