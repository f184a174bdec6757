#include "commands/dispatch.hpp"

#include "commands/json_decode.hpp"

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>

#include <exception>
#include <expected>
#include <thread>

namespace tolvik::commands {

Outcome run_guarded(const CommandEntry& entry, Managed& managed, const Json& args) {
  try {
    return entry.call(managed, args);
  } catch (const std::exception& e) {
    return Outcome::refused("command `" + std::string(entry.name) + "` failed unexpectedly: " + e.what());
  } catch (...) {
    return Outcome::refused("command `" + std::string(entry.name) + "` failed unexpectedly");
  }
}

Dispatcher::Dispatcher(Managed& managed, std::size_t workers) : managed_(managed) {
  if (workers == 0) workers = std::max(2u, std::thread::hardware_concurrency());
  pool_ = std::make_unique<asio::thread_pool>(workers);
}

Dispatcher::~Dispatcher() { shut_down(); }

void Dispatcher::shut_down() {
  if (pool_) pool_->join();
}

void Dispatcher::post(std::function<void()> task) { asio::post(*pool_, std::move(task)); }

namespace {

// The command a window may call with these arguments, or the refusal.
std::expected<const CommandEntry*, Outcome> admit(std::string_view window, std::string_view command, Json& args) {
  const CommandEntry* entry = find_command(command);
  if (!entry) return std::unexpected(Outcome::refused("command `" + std::string(command) + "` not found"));
  if (!window_may_call(window, *entry)) {
    return std::unexpected(Outcome::refused("command `" + std::string(command) + "` is not allowed for window `" +
                                            std::string(window) + "`"));
  }
  if (args.is_null()) args = Json::object();
  if (!args.is_object()) {
    return std::unexpected(Outcome::refused("invalid args for command `" + std::string(command) +
                                            "`: expected an object, got " + args.type_name()));
  }
  return entry;
}

}  // namespace

void Dispatcher::dispatch(std::string_view window, std::string_view command, Json args, Reply reply) {
  auto admitted = admit(window, command, args);
  if (!admitted) {
    reply(std::move(admitted.error()));
    return;
  }
  const CommandEntry* entry = *admitted;
  if (entry->answered_inline) {
    reply(run_guarded(*entry, managed_, args));
    return;
  }
  asio::post(*pool_, [this, entry, args = std::move(args), reply = std::move(reply)]() {
    reply(run_guarded(*entry, managed_, args));
  });
}

void Dispatcher::dispatch_text(std::string_view window, std::string_view command, std::string_view args_text,
                               Reply reply) {
  // Decoded into one value first; of a key repeated in the text the last counts.
  auto args = decode_json(args_text);
  if (!args) {
    reply(Outcome::refused("invalid args for command `" + std::string(command) + "`: " +
                           decode_failure_reason(args.error())));
    return;
  }
  dispatch(window, command, std::move(*args), std::move(reply));
}

// A caller that waits for the outcome gains nothing from the hand-over to a
// worker (it is held up either way) and would pay two thread wake-ups for
// it: the command runs on the caller's thread, after the same checks.
Outcome Dispatcher::call(std::string_view window, std::string_view command, Json args) {
  auto admitted = admit(window, command, args);
  if (!admitted) return std::move(admitted.error());
  return run_guarded(**admitted, managed_, args);
}

Outcome Dispatcher::call_text(std::string_view window, std::string_view command, std::string_view args_text) {
  auto args = decode_json(args_text);
  if (!args) {
    return Outcome::refused("invalid args for command `" + std::string(command) + "`: " +
                            decode_failure_reason(args.error()));
  }
  return call(window, command, std::move(*args));
}

}  // namespace tolvik::commands
