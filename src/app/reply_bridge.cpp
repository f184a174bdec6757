/*
 * Connects the shell's page calls to the command dispatcher and turns each outcome into the page's
 * reply. Calls that come before CommandBridge::start are queued. start builds the dispatcher,
 * begins the main window's read ahead of list_all_items, arms a one-shot GLib timeout that expires
 * it, and replays the queue. After that, each call is first offered to the ReadAhead and otherwise
 * dispatched as text.
 */
#include "app/reply_bridge.hpp"

#include <glib.h>

#include <utility>

#include "db/state.hpp"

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
  // Captures the dispatcher by reference, so the dispatcher must outlive the handler.
  return [&dispatcher](const std::string& window, const std::string& command, const std::string& args,
                       shell::Reply reply) { send(dispatcher, window, command, args, std::move(reply)); };
}

CommandBridge::~CommandBridge() {
  // The timeout callback holds this, so a source still pending is removed before the bridge is
  // gone.
  if (expiry_source_ != 0) g_source_remove(expiry_source_);
}

shell::CommandHandler CommandBridge::handler() {
  return [this](const std::string& window, const std::string& command, const std::string& args, shell::Reply reply) {
    handle(window, command, args, std::move(reply));
  };
}

void CommandBridge::handle(const std::string& window, const std::string& command, const std::string& args,
                           shell::Reply reply) {
  if (!dispatcher_) {
    waiting_.push_back({window, command, args, std::move(reply)});
    return;
  }
  // take gets the reply by reference and may keep it; only a false return leaves it here to send.
  if (read_ahead_.take(window, command, args, reply)) return;
  send(*dispatcher_, window, command, args, std::move(reply));
}

namespace {
constexpr std::string_view kAllRecords = "list_all_items";
}

ReadAhead::Hooks read_ahead_hooks(commands::Dispatcher& dispatcher, db::DbState* db, std::string window,
                                  std::string command) {
  return {
      .read = [&dispatcher, window, command](ReadAhead::Done done) {
        dispatcher.dispatch(window, command, commands::Json::object(), std::move(done));
      },
      .call = [&dispatcher, window, command](shell::Reply reply) {
        // The fallback sends "{}" as text, the same empty arguments the read passes as a JSON
        // object.
        send(dispatcher, window, command, "{}", std::move(reply));
      },
      .mark = [db]() -> std::optional<db::WriteMark> {
        if (db == nullptr) return std::nullopt;
        auto conn = db->conn();
        auto mark = conn->write_mark();
        if (!mark) return std::nullopt;
        return *mark;
      },
      .post = [&dispatcher](std::function<void()> task) { dispatcher.post(std::move(task)); },
  };
}

void CommandBridge::start(commands::Managed& managed) {
  dispatcher_ = std::make_unique<commands::Dispatcher>(managed);
  const std::string window(commands::kMainWindow);
  const std::string command(kAllRecords);
  read_ahead_.start(window, command, read_ahead_hooks(*dispatcher_, managed.db, window, command));
  // Runs once: the callback zeroes expiry_source_ so the destructor never removes a source GLib
  // already dropped.
  expiry_source_ = g_timeout_add_seconds(
      kReadAheadSeconds,
      [](gpointer self) -> gboolean {
        auto* bridge = static_cast<CommandBridge*>(self);
        bridge->read_ahead_.expire();
        bridge->expiry_source_ = 0;
        return G_SOURCE_REMOVE;
      },
      this);
  // The read ahead starts first, so a queued main-window list_all_items call can be taken by it;
  // with dispatcher_ set, handle sends rather than re-queues.
  auto waited = std::move(waiting_);
  waiting_.clear();
  for (auto& call : waited) handle(call.window, call.command, call.args, std::move(call.reply));
}

void CommandBridge::shut_down() {
  if (dispatcher_) dispatcher_->shut_down();
}

}  // namespace tolvik::app
