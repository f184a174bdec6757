// The answer to one `invoke` from a page.
//
// A Reply is handed to the command callback and may be completed from any
// thread, once, with ok / error / refused; the answer is marshalled to the
// main thread and settles the page's promise there. Later calls are ignored.
// A Reply destroyed without an answer rejects the call with kDroppedReplyText,
// so a lost task never leaves a promise pending forever.
#pragma once

#include <memory>
#include <string>

#include "shell/answer.hpp"

namespace tolvik::shell {

inline constexpr const char* kDroppedReplyText = "the command ended without an answer";

// Where a reply's envelope goes; deliver runs on the main thread.
class ReplyTarget {
 public:
  virtual ~ReplyTarget() = default;
  virtual void deliver(std::string envelope) = 0;
};

class Reply {
 public:
  explicit Reply(std::unique_ptr<ReplyTarget> target);
  Reply(Reply&&) noexcept;
  Reply& operator=(Reply&&) noexcept;
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;
  ~Reply();

  // The command's value as JSON text ("null" for none).
  void ok(std::string json);
  // The AppError object as JSON text.
  void error(std::string app_error_json);
  // A plain-text refusal (not granted, missing or undecodable argument).
  void refused(std::string text);

  bool pending() const { return target_ != nullptr; }

 private:
  void complete(AnswerKind kind, std::string text);
  std::unique_ptr<ReplyTarget> target_;
};

}  // namespace tolvik::shell
