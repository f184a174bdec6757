#include "app/reply_bridge.hpp"

#include <utility>

namespace tolvik::app {

void complete(const shell::Reply& reply, commands::Outcome outcome) {
  using Kind = commands::Outcome::Kind;
  switch (outcome.kind) {
    case Kind::Ok: reply.ok(std::move(outcome.json)); return;
    case Kind::Error: reply.error(std::move(outcome.json)); return;
    case Kind::Refused: reply.refused(std::move(outcome.text)); return;
  }
}

namespace {
void send(commands::Dispatcher& dispatcher, const std::string& window, const std::string& command,
          const std::string& args, shell::Reply reply) {
  dispatcher.dispatch_text(window, command, args,
                           [reply = std::move(reply)](commands::Outcome outcome) { complete(reply, std::move(outcome)); });
}
}  // namespace

shell::CommandHandler command_handler(commands::Dispatcher& dispatcher) {
  return [&dispatcher](const std::string& window, const std::string& command, const std::string& args,
                       shell::Reply reply) { send(dispatcher, window, command, args, std::move(reply)); };
}

shell::CommandHandler CommandBridge::handler() {
  return [this](const std::string& window, const std::string& command, const std::string& args, shell::Reply reply) {
    if (!dispatcher_) {
      waiting_.push_back({window, command, args, std::move(reply)});
      return;
    }
    send(*dispatcher_, window, command, args, std::move(reply));
  };
}

void CommandBridge::start(commands::Managed& managed) {
  dispatcher_ = std::make_unique<commands::Dispatcher>(managed);
  for (auto& call : waiting_) send(*dispatcher_, call.window, call.command, call.args, std::move(call.reply));
  waiting_.clear();
}

void CommandBridge::shut_down() {
  if (dispatcher_) dispatcher_->shut_down();
}

}  // namespace tolvik::app
