#include "shell/reply.hpp"

#include <mutex>
#include <utility>

#include "shell/ascii_json.hpp"
#include "shell/main_thread.hpp"

namespace tolvik::shell {
namespace {

// Runs `deliver` with the target on the main thread. If the shell is gone
// nobody is left to answer; the target is released.
template <class Deliver>
void on_main(std::unique_ptr<ReplyTarget> owned, Deliver deliver) {
  std::shared_ptr<ReplyTarget> target = std::move(owned);
  if (main_thread::is_current()) {
    deliver(*target);
    return;
  }
  (void)main_thread::post([target, deliver = std::move(deliver)]() mutable { deliver(*target); });
}

void send(std::unique_ptr<ReplyTarget> target, AnswerKind kind, std::string text, bool checked = false) {
  // The text is checked (and the envelope built) here, so a large value
  // costs the caller's thread rather than the main thread.
  if (kind != AnswerKind::Refused && text.size() >= kLargeAnswerBytes) {
    if (checked || is_json_text(text)) {
      on_main(std::move(target), [kind, text = std::move(text)](ReplyTarget& t) mutable {
        t.deliver_large(kind, std::move(text));
      });
      return;
    }
    kind = AnswerKind::Refused;
    text = kNotJsonText;
  }
  // The value's own text goes as soon as the envelope holds it, before the
  // envelope waits for the main thread.
  auto envelope = answer_envelope(kind, text);
  text = std::string();
  on_main(std::move(target), [envelope = std::move(envelope)](ReplyTarget& t) mutable {
    t.deliver(std::move(envelope));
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

  void complete(AnswerKind kind, std::string text, bool checked = false) {
    std::unique_ptr<ReplyTarget> target;
    {
      std::lock_guard lock(mutex_);
      target = std::move(target_);
    }
    if (target) send(std::move(target), kind, std::move(text), checked);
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
void Reply::ok_checked(std::string json) const {
  if (state_) state_->complete(AnswerKind::Ok, std::move(json), true);
}
void Reply::error(std::string app_error_json) const {
  if (state_) state_->complete(AnswerKind::Error, std::move(app_error_json));
}
void Reply::refused(std::string text) const {
  if (state_) state_->complete(AnswerKind::Refused, std::move(text));
}
bool Reply::pending() const { return state_ && state_->pending(); }

}  // namespace tolvik::shell
