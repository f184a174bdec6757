#include "shell/reply.hpp"

#include <utility>

#include "shell/main_thread.hpp"

namespace tolvik::shell {

Reply::Reply(std::unique_ptr<ReplyTarget> target) : target_(std::move(target)) {}

Reply::Reply(Reply&&) noexcept = default;

Reply& Reply::operator=(Reply&& other) noexcept {
  if (this != &other) {
    if (target_) complete(AnswerKind::Refused, kDroppedReplyText);
    target_ = std::move(other.target_);
  }
  return *this;
}

Reply::~Reply() {
  if (target_) complete(AnswerKind::Refused, kDroppedReplyText);
}

void Reply::ok(std::string json) { complete(AnswerKind::Ok, std::move(json)); }
void Reply::error(std::string app_error_json) { complete(AnswerKind::Error, std::move(app_error_json)); }
void Reply::refused(std::string text) { complete(AnswerKind::Refused, std::move(text)); }

void Reply::complete(AnswerKind kind, std::string text) {
  if (!target_) return;
  // The envelope is built here, so a slow JSON value costs the caller's
  // thread rather than the main thread.
  std::shared_ptr<ReplyTarget> target = std::move(target_);
  auto envelope = answer_envelope(kind, text);
  if (main_thread::is_current()) {
    target->deliver(std::move(envelope));
    return;
  }
  // If the shell is gone nobody is left to answer; the target is released.
  (void)main_thread::post([target, envelope = std::move(envelope)]() mutable {
    target->deliver(std::move(envelope));
  });
}

}  // namespace tolvik::shell
