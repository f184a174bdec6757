// The answer to one `invoke` from a page.
//
// A Reply is handed to the command callback and may be completed from any
// thread with ok / error / refused; the answer is marshalled to the main
// thread and settles the page's promise there. Copies share the one answer:
// the first completion wins and later ones are ignored, so a Reply fits in a
// std::function. When the last copy goes without an answer the call is
// rejected with kDroppedReplyText, so a lost task never leaves a promise
// pending forever.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "shell/answer.hpp"

namespace tolvik::shell {

inline constexpr const char* kDroppedReplyText = "the command ended without an answer";

// An Ok or Error value at least this long goes to deliver_large: from about
// here on, a page reads a value faster by fetching it than from a message's
// reply.
inline constexpr std::size_t kLargeAnswerBytes = std::size_t{256} << 10;

// Where a reply's envelope goes; both run on the main thread.
class ReplyTarget {
 public:
  virtual ~ReplyTarget() = default;
  virtual void deliver(std::string envelope) = 0;
  // A large Ok or Error value, checked to be JSON, as the command wrote it.
  // By default it goes on in its envelope like any other.
  virtual void deliver_large(AnswerKind kind, std::string value) { deliver(answer_envelope(kind, value)); }
};

class Reply {
 public:
  explicit Reply(std::unique_ptr<ReplyTarget> target);

  // The command's value as JSON text ("null" for none).
  void ok(std::string json) const;
  // The same for a value already found to be JSON by is_json_text, which
  // is then not read again.
  void ok_checked(std::string json) const;
  // The AppError object as JSON text.
  void error(std::string app_error_json) const;
  // A plain-text refusal (not granted, missing or undecodable argument).
  void refused(std::string text) const;

  bool pending() const;

 private:
  class State;
  std::shared_ptr<State> state_;
};

}  // namespace tolvik::shell
