#include <gtest/gtest.h>

#include <thread>

#include "shell/webview_support.hpp"

namespace tolvik::shell::testing {
namespace {

using nlohmann::json;

// Every page collects what its listener for `name` hears in window.heard.
std::string collect(const std::string& name) {
  return "window.heard = window.heard || [];"
         "window.stop = await window.__TOLVIK__.listen('" + name + "', (e) => window.heard.push(e));"
         "return true;";
}

const char* kHeard = "return window.heard;";

using EventsTest = WebviewTest;

TEST_F(EventsTest, EmitToOneWindowOrAllAndUnlisten) {
  Window& main = open("main");
  Window& capture = open("capture", "second.html");
  ASSERT_TRUE(run_js(main, collect("tolvik://capture-shown")));
  ASSERT_TRUE(run_js(capture, collect("tolvik://capture-shown")));

  shell->emit_to("main", "tolvik://capture-shown", "null");
  shell->emit_to("main", "tolvik://other", R"("not listened to")");
  shell->emit_all("tolvik://capture-shown", R"({"n":1})");
  ASSERT_TRUE(wait_js(capture, "return window.heard.length === 1"));
  ASSERT_TRUE(wait_js(main, "return window.heard.length === 2"));
  // Events reach a view in the order they were sent, so capture has seen
  // the emit_to by now had it been sent there.
  EXPECT_EQ(*run_js(capture, kHeard), json::parse(R"([{"event":"tolvik://capture-shown","payload":{"n":1}}])"));
  EXPECT_EQ(*run_js(main, kHeard), json::parse(R"([{"event":"tolvik://capture-shown","payload":null},
                                                   {"event":"tolvik://capture-shown","payload":{"n":1}}])"));

  ASSERT_TRUE(run_js(main, "window.stop(); window.stop(); return true;"));  // twice is harmless
  shell->emit_all("tolvik://capture-shown", R"({"n":2})");
  ASSERT_TRUE(wait_js(capture, "return window.heard.length === 2"));
  ASSERT_TRUE(run_js(main, "return true"));  // one more round trip through main's queue
  EXPECT_EQ(run_js(main, "return window.heard.length")->get<int>(), 2);
}

TEST_F(EventsTest, EmitFromAnyThreadAndBadPayloadsAreDropped) {
  Window& main = open("main");
  ASSERT_TRUE(run_js(main, collect("tolvik://selection-text")));
  std::thread([&] {
    shell->emit_to("main", "tolvik://selection-text", "{not json");
    shell->emit_to("nowhere", "tolvik://selection-text", R"("lost")");
    shell->emit_to("main", "tolvik://selection-text", R"("选中的文字")");
  }).join();
  ASSERT_TRUE(wait_js(main, "return window.heard.length === 1"));
  EXPECT_EQ(*run_js(main, kHeard), json::parse(R"([{"event":"tolvik://selection-text","payload":"选中的文字"}])"));
}

TEST_F(EventsTest, PageEventsGoToEveryWindowAndTheHook) {
  Window& main = open("main");
  Window& capture = open("capture", "second.html");
  ASSERT_TRUE(run_js(main, collect("tolvik://agent-trace")));
  ASSERT_TRUE(run_js(capture, collect("tolvik://agent-trace")));
  ASSERT_TRUE(run_js(capture, "await window.__TOLVIK__.emit('tolvik://agent-trace', {kind: 'proposal', items: [1]});"));
  const json expected = json::parse(R"([{"event":"tolvik://agent-trace","payload":{"kind":"proposal","items":[1]}}])");
  ASSERT_TRUE(wait_js(main, "return window.heard.length === 1"));
  ASSERT_TRUE(wait_js(capture, "return window.heard.length === 1"));  // the sender hears it too
  EXPECT_EQ(*run_js(main, kHeard), expected);
  EXPECT_EQ(*run_js(capture, kHeard), expected);
  ASSERT_EQ(page_events.size(), 1u);
  EXPECT_EQ(page_events[0].label, "capture");
  EXPECT_EQ(page_events[0].event, "tolvik://agent-trace");
  EXPECT_EQ(page_events[0].payload_json, R"({"kind":"proposal","items":[1]})");
  EXPECT_TRUE(calls.empty());
}

TEST_F(EventsTest, AHandlerThatThrowsDoesNotStopTheOthers) {
  Window& main = open("main");
  ASSERT_TRUE(run_js(main, "await window.__TOLVIK__.listen('e', () => { throw new Error('x'); }); return true;"));
  ASSERT_TRUE(run_js(main, collect("e")));
  shell->emit_to("main", "e", "1");
  ASSERT_TRUE(wait_js(main, "return window.heard.length === 1"));
}

}  // namespace
}  // namespace tolvik::shell::testing
