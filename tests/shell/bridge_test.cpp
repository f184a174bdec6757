/*
 * Drives the command bridge end to end in real webviews. Each test opens windows through the
 * WebviewTest fixture, sets its `answer` callback and runs page script with run_js, then checks
 * what the page got back and what the fixture recorded in `calls`. A Reply may be answered at
 * once, moved to another thread, kept past its window or dropped, and the tests check how each of
 * these settles the page's promise. Values over kLargeAnswerBytes come back as a held address that
 * the page fetches once; the later tests cover how those are fetched, decoded and refused. Shell
 * calls, the frozen bridge object and drag regions are checked last.
 */
#include <gtest/gtest.h>

#include <glib.h>

#include <optional>
#include <thread>

#include "shell/display_support.hpp"
#include "shell/reply.hpp"
#include "shell/webview_support.hpp"

namespace tolvik::shell::testing {
namespace {

using nlohmann::json;

// What a page sees of one invoke: the value, or the rejection and its type.
const char* kSettle = R"(
  const settle = async (cmd, args) => {
    try { return { resolved: await window.__TOLVIK__.invoke(cmd, args) }; }
    catch (e) { return { rejected: e, type: typeof e, isError: e instanceof Error }; }
  };
)";

using BridgeTest = WebviewTest;

// The label recorded for a call is the sending window's, whatever its arguments or a hand-made
// message claim.
TEST_F(BridgeTest, TheCallbackGetsTheWindowTheCallCameFrom) {
  Window& main = open("main");
  Window& capture = open("capture", "second.html");
  // Every call resolves to null here; only the recorded calls matter.
  answer = [](const Call&, Reply reply) { reply.ok("null"); };

  ASSERT_TRUE(run_js(main, "await window.__TOLVIK__.invoke('greet', {name: '小明', window: 'capture'})"));
  ASSERT_TRUE(run_js(capture, "await window.__TOLVIK__.invoke('hide_capture_window')"));
  // A hand-made message naming another window changes nothing either.
  ASSERT_TRUE(run_js(main, R"(
    await window.webkit.messageHandlers.tolvik.postMessage(JSON.stringify(
      {kind: 'invoke', cmd: 'list_items', args: '{}', label: 'capture', window: 'capture'}));)"));

  // The third call was posted from main with label 'capture', so a recorded label of main shows
  // that the message's own label field was not used.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].label, "main");
  EXPECT_EQ(calls[0].command, "greet");
  // Compared as parsed JSON, so key order and spacing in the forwarded text do not matter.
  EXPECT_EQ(json::parse(calls[0].args_json), json::parse(R"({"name":"小明","window":"capture"})"));
  EXPECT_EQ(calls[1].label, "capture");
  EXPECT_EQ(calls[1].command, "hide_capture_window");
  EXPECT_EQ(calls[1].args_json, "{}");  // no arguments travel as an empty object
  EXPECT_EQ(calls[2].label, "main");
}

TEST_F(BridgeTest, AnswersSettleThePagePromise) {
  Window& main = open("main");
  std::vector<std::thread> workers;
  // Each command answers one way. `workers` collects the threads for the deferred answer so they
  // can be joined before the vector is destroyed, since destroying a joinable std::thread
  // terminates the program.
  answer = [&](const Call& call, Reply reply) {
    const std::string& c = call.command;
    if (c == "value") reply.ok(R"({"b":1,"a":[true,"你好"]})");
    else if (c == "nothing") reply.ok("null");
    else if (c == "failure") reply.error(R"({"code":"notFound","message":"找不到记录：x","retryable":false})");
    else if (c == "refusal") reply.refused("the window \"main\" may not call refusal");
    else if (c == "later") workers.emplace_back([r = std::move(reply)]() mutable { r.ok("42"); });
    // "dropped": the reply goes out of scope unanswered
  };
  struct Case {
    const char* command;
    const char* outcome;
  };
  // Ok values arrive parsed. Error bodies reject with the parsed object rather than an Error.
  // Refusals and dropped replies reject with a plain string.
  const Case cases[] = {
      {"value", R"({"resolved":{"b":1,"a":[true,"你好"]}})"},
      {"nothing", R"({"resolved":null})"},
      {"failure",
       R"({"rejected":{"code":"notFound","message":"找不到记录：x","retryable":false},"type":"object","isError":false})"},
      {"refusal", R"({"rejected":"the window \"main\" may not call refusal","type":"string","isError":false})"},
      {"dropped", R"({"rejected":"the command ended without an answer","type":"string","isError":false})"},
      {"later", R"({"resolved":42})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // Each case is a separate run_js, so `settle` is defined afresh in each script.
    auto outcome = run_js(main, std::string(kSettle) + "return await settle('" + c.command + "');");
    ASSERT_TRUE(outcome) << outcome.error();
    // Both sides are nlohmann values, whose objects keep their keys sorted, so comparing the dumps
    // ignores the order the page built them in; {"b":1,"a":[...]} dumps with "a" first on both
    // sides.
    EXPECT_EQ(outcome->dump(), json::parse(c.outcome).dump());
  }
  // By now run_js has returned the later case's result, so its thread has already called ok; the
  // join only waits for the thread to end.
  for (auto& w : workers) w.join();
}

// Fifty thousand records, each with Chinese text and a four-byte UTF-8 emoji, must reach the page
// intact when answered from another thread.
TEST_F(BridgeTest, LargeAnswersArriveWhole) {
  Window& main = open("main");
  json many = json::array();
  for (int n = 0; n < 50000; ++n) many.push_back({{"n", n}, {"t", "记录 " + std::to_string(n) + " \xF0\x9F\x98\x80"}});
  const std::string text = many.dump();
  std::thread worker;  // answered off the main thread, as commands are
  // The worker is created inside the callback and captures `text` by reference, which stays alive
  // until the join below.
  answer = [&](const Call&, Reply reply) { worker = std::thread([r = std::move(reply), &text] { r.ok(text); }); };
  auto outcome = run_js(main, R"(
    const value = await window.__TOLVIK__.invoke('list_all_items');
    return [value.length, value[0], value[49999]];)");
  // Joined before any ASSERT can leave the test, because a joinable worker would terminate the
  // program when destroyed; joinable() is false if the callback never ran.
  if (worker.joinable()) worker.join();
  ASSERT_TRUE(outcome) << outcome.error();
  // The expected text spells the emoji as a JSON surrogate pair, which parses to the same UTF-8
  // bytes that the answer carried.
  EXPECT_EQ(*outcome, json::parse(R"([50000, {"n":0,"t":"记录 0 \ud83d\ude00"}, {"n":49999,"t":"记录 49999 \ud83d\ude00"}])"));
}

// A value of many records and texts of every width, over kLargeAnswerBytes.
std::string large_value() {
  json many = json::array();
  for (int n = 0; n < 50000; ++n) many.push_back({{"n", n}, {"t", "记录 " + std::to_string(n) + " \xF0\x9F\x98\x80"}});
  std::string text = many.dump();
  // Checked here so that each test using this value really takes the large-answer path; a shorter
  // value records a failure but does not stop the test.
  EXPECT_GE(text.size(), kLargeAnswerBytes);
  return text;
}

TEST_F(BridgeTest, LargeAnswersSettleThePagePromiseLikeSmallOnes) {
  Window& main = open("main");
  const std::string value = large_value();
  // A message of exactly kLargeAnswerBytes makes the error envelope large too, so errors take the
  // same path as values.
  const std::string message(kLargeAnswerBytes, 'x');
  answer = [&](const Call& call, Reply reply) {
    if (call.command == "value") reply.ok(value);
    else if (call.command == "failure") reply.error(R"({"code":"db","message":")" + message + R"(","retryable":true})");
    else reply.ok(value + "]");  // not JSON
  };
  // The three settles run one after another in one script. 'broken' falls to the last branch,
  // whose trailing ']' makes the text invalid JSON.
  auto outcome = run_js(main, std::string(kSettle) + R"(
    const value = await settle('value');
    const failure = await settle('failure');
    return {value: value.resolved.length, failure: [failure.rejected.code, failure.rejected.message.length, failure.isError],
            broken: await settle('broken')};)");
  ASSERT_TRUE(outcome) << outcome.error();
  EXPECT_EQ((*outcome)["value"], 50000);
  // The rejected object keeps its message whole: the length matches message.size() because every
  // character is one ASCII byte.
  EXPECT_EQ((*outcome)["failure"], json::parse("[\"db\", " + std::to_string(message.size()) + ", false]"));
  EXPECT_EQ((*outcome)["broken"], json::parse(R"({"rejected":"the command answered with text that is not JSON",
      "type":"string","isError":false})"));
}

// Reads the raw channel to see the held address that a large answer becomes, then checks that only
// a plain GET from the asking window gets it, and only once.
TEST_F(BridgeTest, ALargeAnswerIsFetchedOnceByTheWindowThatAsked) {
  Window& main = open("main");
  Window& capture = open("capture", "second.html");
  const std::string value = large_value();
  answer = [&](const Call& call, Reply reply) { reply.ok(call.command == "small" ? "[1]" : value); };
  // The envelopes as the channel answers them: a small value in its own, a
  // large one's address instead.
  auto envelopes = run_js(main, R"(
    const channel = window.webkit.messageHandlers.tolvik;
    const ask = async (cmd) => JSON.parse(await channel.postMessage(JSON.stringify({kind: 'invoke', cmd, args: '{}'})));
    return {small: await ask('small'), large: await ask('large')};)");
  ASSERT_TRUE(envelopes) << envelopes.error();
  EXPECT_EQ((*envelopes)["small"], json::parse(R"({"ok":[1]})"));
  const json& held = (*envelopes)["large"];
  // Exactly one key, held, and its value is the address string.
  ASSERT_TRUE(held.size() == 1 && held.contains("held") && held["held"].is_string()) << held.dump();
  const std::string address = held["held"];
  EXPECT_TRUE(address.starts_with("tolvik-app://localhost/")) << address;

  // json(address).dump() turns the address into a quoted, escaped string literal for the script.
  // After a failed run the lambda returns an empty value, so the status checks below fail rather
  // than throw.
  auto fetch = [&](Window& window, const std::string& options = "{}") {
    auto got = run_js(window, "const r = await fetch(" + json(address).dump() + ", " + options +
                                  "); return {status: r.status, type: r.headers.get('content-type'), "
                                  "body: r.ok ? await r.text() : null};");
    EXPECT_TRUE(got) << got.error();
    return got ? *got : json();
  };
  // Another window, or another method, is refused and leaves it held.
  EXPECT_EQ(fetch(capture)["status"], 404);
  // Both refusals come before the real fetch, so the 200 below also shows that a refused fetch did
  // not use the answer up.
  EXPECT_EQ(fetch(main, "{method: 'POST', body: '{}'}")["status"], 404);
  // The envelope arrives as the command wrote the value.
  json first = fetch(main);
  EXPECT_EQ(first["status"], 200);
  EXPECT_EQ(first["type"], "application/json");
  // EXPECT_TRUE keeps a failure from printing both long texts. The body is the value wrapped as
  // {"ok":value}.
  EXPECT_TRUE(first["body"] == R"({"ok":)" + value + "}") << "the fetched envelope differs from the value";
  // Used once, it is gone.
  EXPECT_EQ(fetch(main)["status"], 404);
}

TEST_F(BridgeTest, ALargeAnswerIsDecodedWholeWhereItsChunksCutCharacters) {
  Window& main = open("main");
  // The envelope arrives in chunks of whole 8 KiB reads; after its 9 bytes
  // of {"ok":["x, every chunk ends inside a four-byte character, and most
  // inside a three-byte one.
  std::string emoji, cjk;
  // Worked through: the 9-byte prefix leaves 8192 − 9 = 8183 bytes of the first read for emoji,
  // which is 2045 whole ones and 3 bytes of the next. Each later read ends 8192 bytes further on,
  // a multiple of 4, so it too stops 3 bytes into an emoji.
  for (int i = 0; i < 40000; ++i) emoji += "\xF0\x9F\x98\x80";
  // The three-byte run starts at byte 9 + 160000 + 3 = 160012. Since 8192 leaves 2 over a multiple
  // of 3, read ends fall 0, 2 and 1 bytes into a character in turn, so two of every three cut one.
  for (int i = 0; i < 40000; ++i) cjk += "\xE8\xAE\xB0";
  const std::string value = R"([")" + std::string("x") + emoji + R"(",")" + cjk + R"("])";
  ASSERT_GE(value.size(), kLargeAnswerBytes);
  answer = [&](const Call&, Reply reply) { reply.ok(value); };
  auto outcome = run_js(main, R"(
    const value = await window.__TOLVIK__.invoke('large');
    return [value.length, value[0] === 'x' + '\u{1F600}'.repeat(40000), value[1] === '\u8bb0'.repeat(40000)];)");
  ASSERT_TRUE(outcome) << outcome.error();
  EXPECT_EQ(*outcome, json::parse("[2, true, true]"));
}

TEST_F(BridgeTest, APageThatSwapsTheReadersStillGetsItsLargeAnswer) {
  Window& main = open("main");
  const std::string value = large_value();
  answer = [&](const Call&, Reply reply) { reply.ok(value); };
  // What the bridge reads a held answer with, replaced once the page runs.
  auto outcome = run_js(main, R"(
    const fake = () => { throw new Error('swapped'); };
    window.fetch = fake;
    TextDecoder.prototype.decode = fake;
    window.TextDecoder = fake;
    ReadableStream.prototype.getReader = fake;
    ReadableStreamDefaultReader.prototype.read = fake;
    Object.defineProperty(Response.prototype, 'body', {get: fake});
    const value = await window.__TOLVIK__.invoke('large');
    return [value.length, value[49999]];)");
  ASSERT_TRUE(outcome) << outcome.error();
  EXPECT_EQ(*outcome, json::parse(R"([50000, {"n":49999,"t":"记录 49999 \ud83d\ude00"}])"));
}

TEST_F(BridgeTest, AnAnswerThatCannotBeFetchedRejectsTheCall) {
  Window& main = open("main");
  const std::string value = large_value();
  answer = [&](const Call&, Reply reply) { reply.ok(value); };
  // The channel is made to answer with the address of an answer already
  // fetched, then with one never given.
  auto outcomes = run_js(main, R"(
    const channel = window.webkit.messageHandlers.tolvik;
    const forward = channel.postMessage.bind(channel);
    const used = JSON.parse(await forward(JSON.stringify({kind: 'invoke', cmd: 'large', args: '{}'}))).held;
    await (await fetch(used)).text();
    const outcomes = [];
    for (const held of [used, used.replace(/[0-9a-f]{32}$/, '0'.repeat(32))]) {
      channel.postMessage = () => Promise.resolve(JSON.stringify({held}));
      try { await window.__TOLVIK__.invoke('large'); outcomes.push('resolved'); }
      catch (e) { outcomes.push({isError: e instanceof Error, message: String(e.message)}); }
    }
    return outcomes;)");
  ASSERT_TRUE(outcomes) << outcomes.error();
  // Both cases reject with an Error carrying the same message, unlike refusals, which reject with
  // strings.
  const json rejected = {{"isError", true}, {"message", "the answer could not be fetched"}};
  EXPECT_EQ(*outcomes, json::array({rejected, rejected}));
}

TEST_F(BridgeTest, AReplyMayOutliveItsWindow) {
  Window& capture = open("capture", "second.html");
  std::optional<Reply> kept;
  answer = [&](const Call&, Reply reply) { kept.emplace(std::move(reply)); };
  // Not awaited: the reply is kept unanswered, so awaiting here would block run_js.
  ASSERT_TRUE(run_js(capture, "window.__TOLVIK__.invoke('grab_selection'); return true;"));
  // The invoke reaches the callback asynchronously, so the loop turns until the reply is kept.
  ASSERT_TRUE(spin_until([&] { return kept.has_value(); }));
  shell->destroy_window("capture");
  EXPECT_EQ(shell->window("capture"), nullptr);
  // Answered from another thread after the window is gone; the join makes sure ok has returned
  // before the loop is spun.
  std::thread([&] { kept->ok(R"("late")"); }).join();
  // Spinning until nothing is pending lets whatever ok queued for the main loop run after the
  // window was destroyed; the test passes if that finishes without a crash.
  ASSERT_TRUE(spin_until([&] { return !g_main_context_pending(nullptr); }));
}

TEST_F(BridgeTest, ArgumentsThatAreNotJsonFailInThePage) {
  Window& main = open("main");
  // 1n is a BigInt, which JSON.stringify cannot serialize, so the call fails in the page and
  // nothing reaches the callback.
  auto outcome = run_js(main, std::string(kSettle) + "return await settle('greet', {n: 1n});");
  ASSERT_TRUE(outcome) << outcome.error();
  EXPECT_EQ((*outcome)["isError"], true);  // a failure of the call itself, thrown on by the page client
  EXPECT_TRUE(calls.empty());
}

TEST_F(BridgeTest, ShellCallsFollowTheWindowsGrants) {
  // Only main gets grants; capture opens with none.
  Window& main = open("main", "index.html", {.open_url = true, .reveal_file = true, .restart = true});
  Window& capture = open("capture", "second.html");
  // Builds a script that returns 'resolved' or whatever the call rejected with, so refusals
  // compare as plain strings.
  auto shell_call = [](const std::string& call) {
    return "try { await window.__TOLVIK__.shell." + call + "; return 'resolved'; } catch (e) { return e; }";
  };
  EXPECT_EQ(*run_js(capture, shell_call("openUrl('https://example.com')")),
            "the window \"capture\" may not open URLs");
  EXPECT_EQ(*run_js(capture, shell_call("revealFile('/tmp')")), "the window \"capture\" may not reveal files");
  EXPECT_EQ(*run_js(capture, shell_call("restart()")), "the window \"capture\" may not restart the application");
  // Granted, but only web and mail addresses and existing files leave the app.
  EXPECT_EQ(*run_js(main, shell_call("openUrl('file:///etc/passwd')")),
            "only http, https and mailto addresses can be opened, not file:");
  // A granted reveal of a path that does not exist is refused with the path named.
  EXPECT_EQ(*run_js(main, shell_call("revealFile('/no/such/tolvik/file')")), "no such file: /no/such/tolvik/file");
  EXPECT_TRUE(calls.empty());  // none of these reached the command callback
}

TEST_F(BridgeTest, TheBridgeObjectCannotBeReplaced) {
  Window& main = open("main");
  // Each attempt is wrapped in try because writing to a frozen object throws in strict code and is
  // ignored otherwise. Either way the object must still be frozen, and its invoke must still
  // return a Promise.
  auto kept = run_js(main, R"(
    try { window.__TOLVIK__ = {invoke: () => 'fake'}; } catch (e) {}
    try { window.__TOLVIK__.invoke = () => 'fake'; } catch (e) {}
    try { delete window.__TOLVIK__; } catch (e) {}
    return Object.isFrozen(window.__TOLVIK__) && window.__TOLVIK__.invoke('x') instanceof Promise;)");
  ASSERT_TRUE(kept) << kept.error();
  EXPECT_EQ(*kept, true);
}

TEST_F(BridgeTest, PressesOnDragRegionsAskForAWindowMove) {
  Window& main = open("main");
  // windowDragRegion with no value covers only its own element, 'deep' covers descendants too, and
  // 'false' exempts an element and its children even inside a deep region. Only a primary single
  // press counts.
  auto asked = run_js(main, R"(
    document.body.innerHTML = `
      <div id="plain" windowDragRegion><span id="plainChild">x</span></div>
      <div id="deep" windowDragRegion="deep"><span id="deepChild"><b id="deepGrand">y</b></span>
        <button id="exempt" windowDragRegion="false"><i id="exemptChild">b</i></button></div>
      <div id="none">z</div>`;
    const channel = window.webkit.messageHandlers.tolvik;
    const forward = channel.postMessage.bind(channel);
    let moves = 0;
    channel.postMessage = (m) => { if (JSON.parse(m).action === 'start_dragging') moves++; return forward(m); };
    const press = (id, init) => {
      const before = moves;
      document.getElementById(id).dispatchEvent(
        new MouseEvent('mousedown', Object.assign({ bubbles: true, button: 0, detail: 1 }, init)));
      return moves > before;
    };
    return {
      plain: press('plain'), plainChild: press('plainChild'),
      deep: press('deep'), deepChild: press('deepChild'), deepGrand: press('deepGrand'),
      exempt: press('exempt'), exemptChild: press('exemptChild'), none: press('none'),
      secondary: press('plain', { button: 2 }), double: press('plain', { detail: 2 }),
    };)");
  ASSERT_TRUE(asked) << asked.error();
  // secondary uses button 2 and double uses detail 2, the click count; both press plain, which
  // would otherwise count.
  EXPECT_EQ(*asked, json::parse(R"({"plain": true, "plainChild": false, "deep": true, "deepChild": true,
      "deepGrand": true, "exempt": false, "exemptChild": false, "none": false, "secondary": false,
      "double": false})"));
  // Drag requests travel as actions over the channel and never reach the command callback.
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace tolvik::shell::testing
