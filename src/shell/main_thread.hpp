// Handing work to the GTK main thread.
//
// The thread that creates the shell becomes the main thread. `post` queues a
// closure on the default GLib main context; `run_on_main` runs work there and
// waits for its answer over a one-slot channel, and runs it at once when the
// caller already is the main thread (so an inline command can use it too).
#pragma once

#include <expected>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "shell/one_slot.hpp"

namespace tolvik::shell {

// The text a waiter gets when its work was dropped without running.
inline constexpr const char* kNoAnswerText = "the main thread did not answer";

namespace main_thread {

// The calling thread becomes the main thread and posts are accepted.
void bind();
// Posts are refused from now on; queued closures are dropped unrun, which
// closes their answer channels.
void unbind();
bool is_current();

// Queues `fn` to run on the main thread. Once queued, the closure is destroyed
// on the main thread, after running or when unbind drops it. Fails while no
// main thread is bound.
std::expected<void, std::string> post(std::function<void()> fn);

}  // namespace main_thread

// Runs `work` on the main thread and waits, without a time-out, for what it
// returns. The error is the shell's refusal text or kNoAnswerText.
template <class F>
auto run_on_main(F&& work) -> std::expected<std::invoke_result_t<F&>, std::string> {
  using R = std::invoke_result_t<F&>;
  if (main_thread::is_current()) {
    if constexpr (std::is_void_v<R>) {
      work();
      return {};
    } else {
      return work();
    }
  }
  using Answer = std::conditional_t<std::is_void_v<R>, std::monostate, R>;
  auto [sender, receiver] = make_one_slot<Answer>();
  // std::function needs a copyable closure, so the move-only sender and the
  // work travel behind a shared pointer.
  auto job = std::make_shared<std::pair<std::decay_t<F>, SlotSender<Answer>>>(
      std::forward<F>(work), std::move(sender));
  auto posted = main_thread::post([job]() mutable {
    if constexpr (std::is_void_v<R>) {
      job->first();
      job->second.send(std::monostate{});
    } else {
      job->second.send(job->first());
    }
  });
  job.reset();
  if (!posted) return std::unexpected(posted.error());
  auto answer = receiver.receive();
  if (!answer) return std::unexpected(std::string(kNoAnswerText));
  if constexpr (std::is_void_v<R>) {
    return {};
  } else {
    return std::move(*answer);
  }
}

// The form commands and gestures use: work that answers a value or an error
// text, flattened with the hand-over's own failures into one error text.
template <class F>
auto on_main_thread(F&& work) -> std::invoke_result_t<F&> {
  auto answer = run_on_main(std::forward<F>(work));
  if (!answer) return std::unexpected(std::move(answer.error()));
  return std::move(*answer);
}

}  // namespace tolvik::shell
