// Routes one call from a window to its command: checks the window's grant,
// finds the command, and either answers at once (inline commands) or runs it
// as a task on the worker pool. The reply is called exactly once. A caller
// that waits for the outcome (call, call_text) has the command run on its
// own thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "commands/registry.hpp"

namespace asio {
class thread_pool;
}

namespace tolvik::commands {

class Dispatcher {
 public:
  using Reply = std::function<void(Outcome)>;

  // `workers` 0 means one per hardware thread (at least two).
  explicit Dispatcher(Managed& managed, std::size_t workers = 0);
  ~Dispatcher();
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;

  // `args` is the call's parsed argument object (null counts as empty).
  void dispatch(std::string_view window, std::string_view command, Json args, Reply reply);
  // The same with the argument object as JSON text.
  void dispatch_text(std::string_view window, std::string_view command, std::string_view args_text, Reply reply);
  // The outcome, with the same checks as dispatch; the command runs on the
  // calling thread, which waits for it either way.
  Outcome call(std::string_view window, std::string_view command, Json args);
  // The same with the argument object as JSON text.
  Outcome call_text(std::string_view window, std::string_view command, std::string_view args_text);

  // Runs `task` on the worker pool.
  void post(std::function<void()> task);

  // Finishes the tasks already started and stops the pool.
  void shut_down();

 private:
  Managed& managed_;
  std::unique_ptr<asio::thread_pool> pool_;
};

// Runs an entry's call, turning a fault inside the command into a refusal so
// that only this call ends.
Outcome run_guarded(const CommandEntry& entry, Managed& managed, const Json& args);

}  // namespace tolvik::commands
