#include "shell/reply.hpp"

#include <mutex>
#include <utility>

#include "shell/main_thread.hpp"

namespace tolvik::shell {
namespace {

void send(std::unique_ptr<ReplyTarget> owned, AnswerKind kind, std::string text) {
  // The envelope is built here, so a large value costs the caller's thread
  // rather than the main thread; the value's own text goes as soon as the
  // envelope holds it, before the envelope waits for the main thread.
  std::shared_ptr<ReplyTarget> target = std::move(owned);
  auto envelope = answer_envelope(kind, text);
  text = std::string();
  if (main_thread::is_current()) {
    target->deliver(std::move(envelope));
    return;
  }
  // If the shell is gone nobody is left to answer; the target is released.
  (void)main_thread::post([target, envelope = std::move(envelope)]() mutable {
    target->deliver(std::move(envelope));
  });
}

}  // namespace

class Reply::State {
 public:
  explicit State(std::unique_ptr<ReplyTarget> target) : target_(std::move(target)) {}
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State() {
    if (target_) send(std::move(target_), AnswerKind::Refused, kDroppedReplyText);
  }

  void complete(AnswerKind kind, std::string text) {
    std::unique_ptr<ReplyTarget> target;
    {
      std::lock_guard lock(mutex_);
      target = std::move(target_);
    }
    if (target) send(std::move(target), kind, std::move(text));
  }

  bool pending() {
    std::lock_guard lock(mutex_);
    return target_ != nullptr;
  }

 private:
  std::mutex mutex_;
  std::unique_ptr<ReplyTarget> target_;
};

Reply::Reply(std::unique_ptr<ReplyTarget> target) : state_(std::make_shared<State>(std::move(target))) {}

// A moved-from Reply has no state and answers nothing.
void Reply::ok(std::string json) const {
  if (state_) state_->complete(AnswerKind::Ok, std::move(json));
}
void Reply::error(std::string app_error_json) const {
  if (state_) state_->complete(AnswerKind::Error, std::move(app_error_json));
}
void Reply::refused(std::string text) const {
  if (state_) state_->complete(AnswerKind::Refused, std::move(text));
}
bool Reply::pending() const { return state_ && state_->pending(); }

}  // namespace tolvik::shell
