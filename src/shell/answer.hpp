// The JSON texts that travel from the shell into a page: the envelope a call
// is answered with, and the script that hands an event to the page's
// listeners. Both carry only text that was checked to be JSON, written as
// ASCII.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace tolvik::shell {

enum class AnswerKind {
  Ok,       // the command's value: the promise resolves with it
  Error,    // an AppError object: the promise rejects with it
  Refused,  // a plain text: the promise rejects with the string
};

inline constexpr const char* kNotJsonText = "the command answered with text that is not JSON";

// {"ok": VALUE}, {"error": VALUE} or {"refused": "TEXT"}, for the page to
// parse. A value that is not JSON turns the answer into a refusal
// (kNotJsonText), so the page never sees half a value.
std::string answer_envelope(AnswerKind kind, std::string_view text);

// The text before a value in its envelope: {"ok": or {"error": (Ok or
// Error); the envelope ends with kEnvelopeEnd after the value. A large value
// is served between the two as the command wrote it.
std::string_view envelope_head(AnswerKind kind);
inline constexpr std::string_view kEnvelopeEnd = "}";

// {"held": "ADDRESS"}: the answer waits at ADDRESS, for the page to fetch.
std::string held_envelope(std::string_view address);

// Script that delivers one event to the built-in listener table. Fails when
// the payload is not JSON.
std::expected<std::string, std::string> event_delivery_script(std::string_view event,
                                                              std::string_view payload_json);

}  // namespace tolvik::shell
