/*
 * Checks the bridge between page and shell. parse_bridge_message turns a message's JSON into an
 * invoke, emit or shell variant, or into an error text. answer_envelope wraps a command's answer
 * text, by kind, into ok, error or refused JSON written in ASCII. event_delivery_script builds the
 * script that hands an event to the page. Command arguments and event payloads arrive as JSON
 * inside a string and are checked, written again compactly, and bounded at 128 levels of nesting.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "shell/answer.hpp"
#include "shell/bridge_message.hpp"

namespace tolvik::shell {
namespace {

TEST(BridgeMessage, ReadsInvokeEmitAndShellCalls) {
  // args arrives as a string holding JSON; args_json comes back as that JSON with its non-ASCII
  // text kept as UTF-8.
  auto invoke = parse_bridge_message(R"({"kind":"invoke","cmd":"greet","args":"{\"name\":\"小明\"}"})");
  ASSERT_TRUE(invoke);
  auto& call = std::get<InvokeMessage>(*invoke);
  EXPECT_EQ(call.command, "greet");
  EXPECT_EQ(call.args_json, R"({"name":"小明"})");

  // The payload is written again compactly: spaces go, and its keys keep their order, z before a,
  // rather than being sorted.
  auto emit = parse_bridge_message(
      R"({"kind":"emit","event":"tolvik://agent-trace","payload":"{\"z\": [1, 2], \"a\": null}"})");
  ASSERT_TRUE(emit);
  EXPECT_EQ(std::get<EmitMessage>(*emit).event, "tolvik://agent-trace");
  EXPECT_EQ(std::get<EmitMessage>(*emit).payload_json, R"({"z":[1,2],"a":null})");

  // restart and start_dragging take no argument and come back with an empty one.
  const std::tuple<const char*, ShellAction, const char*> shell_cases[] = {
      {R"({"kind":"shell","action":"open_url","url":"https://x.example"})", ShellAction::OpenUrl, "https://x.example"},
      {R"({"kind":"shell","action":"reveal_file","path":"/tmp/a"})", ShellAction::RevealFile, "/tmp/a"},
      {R"({"kind":"shell","action":"restart"})", ShellAction::Restart, ""},
      {R"({"kind":"shell","action":"start_dragging"})", ShellAction::StartDragging, ""},
  };
  for (const auto& [text, action, argument] : shell_cases) {
    auto parsed = parse_bridge_message(text);
    ASSERT_TRUE(parsed) << text;
    EXPECT_EQ(std::get<ShellMessage>(*parsed).action, action);
    EXPECT_EQ(std::get<ShellMessage>(*parsed).argument, argument);
  }
}

TEST(BridgeMessage, RefusesMalformedMessages) {
  // Each text breaks one rule: not a JSON object, no kind, a missing or mistyped cmd or args, an
  // empty event name, a payload that is not JSON or is absent, open_url without url, or an unknown
  // action or kind.
  const char* bad[] = {
      "",
      "not json",
      "[1,2]",
      R"({"cmd":"greet","args":"{}"})",
      R"({"kind":"invoke","args":"{}"})",
      R"({"kind":"invoke","cmd":"greet"})",
      R"({"kind":"invoke","cmd":"greet","args":{}})",  // args travel as text
      R"({"kind":"invoke","cmd":7,"args":"{}"})",
      R"({"kind":"emit","event":"","payload":"null"})",
      R"({"kind":"emit","event":"e","payload":"{broken"})",
      R"({"kind":"emit","event":"e"})",
      R"({"kind":"shell","action":"open_url"})",
      R"({"kind":"shell","action":"exit"})",
      R"({"kind":"teleport"})",
  };
  for (const char* text : bad) EXPECT_FALSE(parse_bridge_message(text)) << text;
}

// Emit payloads pass the same bound as command arguments: deeper ones are
// refused with a text, never parsed and written again without a bound.
TEST(BridgeMessage, RefusesEventPayloadsNestedTooDeeply) {
  // Builds a payload of depth opening brackets followed by as many closing ones: 128 passes and
  // 129 is refused.
  auto emit_of = [](std::size_t depth) {
    return R"({"kind":"emit","event":"e","payload":")" + std::string(depth, '[') + std::string(depth, ']') + R"("})";
  };
  auto at_limit = parse_bridge_message(emit_of(128));
  ASSERT_TRUE(at_limit);
  EXPECT_EQ(std::get<EmitMessage>(*at_limit).payload_json, std::string(128, '[') + std::string(128, ']'));
  // Even a million levels gets the same refusal text as 129, not a different error.
  for (std::size_t depth : {129, 100'000, 1'000'000}) {
    auto deep = parse_bridge_message(emit_of(depth));
    ASSERT_FALSE(deep) << depth;
    EXPECT_EQ(deep.error(), "event payload nested more than 128 levels deep") << depth;
  }
  // Nesting too deep in the message itself, under an extra key, is refused with the message-level
  // text instead of the payload's.
  auto deep_message = parse_bridge_message(R"({"kind":"emit","event":"e","payload":"1","x":)" +
                                           std::string(1'000'000, '[') + std::string(1'000'000, ']') + "}");
  ASSERT_FALSE(deep_message);
  EXPECT_EQ(deep_message.error(), "malformed bridge message: nested more than 128 levels deep");
  // A number too large for a double is still accepted and written back as null.
  auto huge_number = parse_bridge_message(R"({"kind":"emit","event":"e","payload":"{\"n\":1e999}"})");
  ASSERT_TRUE(huge_number);
  EXPECT_EQ(std::get<EmitMessage>(*huge_number).payload_json, R"({"n":null})");
}

TEST(AnswerEnvelope, WrapsValuesErrorsAndRefusals) {
  // Text that is not JSON, such as "{half" or an empty error, becomes a refused envelope with a
  // fixed text, whatever its kind. A Refused text is carried as a JSON string with its quotes
  // escaped.
  const std::tuple<AnswerKind, const char*, const char*> cases[] = {
      {AnswerKind::Ok, "null", R"({"ok":null})"},
      {AnswerKind::Ok, R"({"b":1,"a":[true]})", R"({"ok":{"b":1,"a":[true]}})"},  // key order kept
      {AnswerKind::Ok, "\"\u4f60\u597d\"", R"({"ok":"\u4f60\u597d"})"},
      {AnswerKind::Error, R"({"code":"notFound","message":"m","retryable":false})",
       R"({"error":{"code":"notFound","message":"m","retryable":false}})"},
      {AnswerKind::Refused, "not granted: \"x\"", R"({"refused":"not granted: \"x\""})"},
      {AnswerKind::Ok, "{half", R"({"refused":"the command answered with text that is not JSON"})"},
      {AnswerKind::Error, "", R"({"refused":"the command answered with text that is not JSON"})"},
  };
  for (const auto& [kind, text, envelope] : cases) EXPECT_EQ(answer_envelope(kind, text), envelope) << text;
}

// The envelope is the value's own text with every character outside ASCII
// escaped: parsed, it is the value the command answered.
TEST(AnswerEnvelope, CarriesTheValueAsTheCommandWroteIt) {
  using nlohmann::ordered_json;
  // The values have spaces inside their structure, escapes and non-ASCII characters; each envelope
  // must be all ASCII and parse back to the same value.
  const char* values[] = {
      "[\"\xF0\x9F\x98\x80 \xC3\xA9 \xE2\x80\xA8 \xEF\xBF\xBD\", \"\\u00e9\\n\\\"\", -12, 1.5, true, null]",
      "{ \"z\" : [ ] , \"a\" : { } }",
      "\"\xE5\xB0\x8F\xE6\x98\x8E\"",
  };
  for (const char* value : values) {
    const std::string envelope = answer_envelope(AnswerKind::Ok, value);
    EXPECT_TRUE(std::all_of(envelope.begin(), envelope.end(), [](char c) { return c > 0 && c < 0x7f; })) << envelope;
    EXPECT_EQ(ordered_json::parse(envelope), (ordered_json{{"ok", ordered_json::parse(value)}})) << envelope;
  }
  EXPECT_EQ(answer_envelope(AnswerKind::Ok, "\"\xF0\x9F\x98\x80\""), R"({"ok":"\ud83d\ude00"})");
  // Bytes that are not UTF-8 are no JSON text.
  EXPECT_EQ(answer_envelope(AnswerKind::Ok, "\"\xff\""), R"({"refused":"the command answered with text that is not JSON"})");
}

TEST(EventDelivery, BuildsScriptFromCheckedJsonOnly) {
  // The event name is written as an escaped JSON string literal, so its quote stays inside the
  // string; the payload is placed into the call as given once it is known to be JSON.
  auto script = event_delivery_script("tolvik://x\");alert(1);//", R"({"t":"\u2028</script>"})");
  ASSERT_TRUE(script);
  EXPECT_EQ(*script,
            R"(window.__TOLVIK__ && window.__TOLVIK__.__deliver("tolvik://x\");alert(1);//", {"t":"\u2028</script>"});)");
  // A payload that is not JSON, the empty text included, gives no script at all.
  EXPECT_FALSE(event_delivery_script("e", "alert(1)"));
  EXPECT_FALSE(event_delivery_script("e", ""));
}

}  // namespace
}  // namespace tolvik::shell
