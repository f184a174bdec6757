// The capture conversation in the real application on a private X display:
// a double tap of Control brings the panel up, a create sentence typed into
// it is proposed to the main window, which makes the records at once, and
// confirming the proposal in the panel leaves them in the database.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "e2e/e2e_support.hpp"

namespace tolvik::testing {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// First capture-page script: answers at once, so the test knows the page is
// up before it makes any gesture.
const char* kReady = R"(
  return {from: 'capture', ready: true};
)";

// Then, once for each typing attempt: answers once the composer holds the
// whole sentence, or once it has stopped changing without it (a key was
// lost), so the test sends only what the page has taken in full.
const char* kTyped = R"(
  const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
  const sentence = '帮我新建 任务：买牛奶、会议 明天10点评审和项目 装修';
  const value = () => document.querySelector('textarea')?.value ?? null;
  if (window.__typedInFull) return {from: 'capture', typed: sentence};
  let last = value(), still = 0;
  while (value() !== sentence && still < 4000) {
    await sleep(100);
    still = value() === last && last !== '' ? still + 100 : 0;
    last = value();
  }
  window.__typedInFull = value() === sentence;
  return {from: 'capture', typed: value()};
)";

// Third one: waits for the reply's confirm button, presses it, and answers
// with the reply and what the turn says afterwards.
const char* kConfirm = R"(
  const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
  const find = (text) => [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === text);
  let button = null;
  for (let waited = 0; !(button = find('确认 3 项')) && waited < 60000; waited += 100) await sleep(100);
  if (!button) return {from: 'capture', confirmed: false, page: document.body.innerText, draft: document.querySelector('textarea')?.value};
  const reply = document.querySelector('.markdown-reply')?.textContent ?? '';
  button.click();
  for (let waited = 0; !document.body.innerText.includes('✓ 已创建 3 项') && waited < 10000; waited += 100) await sleep(100);
  return {from: 'capture', confirmed: document.body.innerText.includes('✓ 已创建 3 项'), reply};
)";

// Main-window script: waits until the proposal's records are in the core
// and shown as proposed no longer, then answers with what is there.
const char* kMain = R"(
  const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
  const call = (command, args = {}) => window.__TOLVIK__.invoke(command, args);
  const proposed = () => document.querySelectorAll('.sidebar-row.proposed').length;
  const read = async () => ({items: await call('list_all_items'), projects: (await call('list_sidebar'))[1]});
  let seen = await read();
  for (let waited = 0; waited < 150000 && !(seen.items.length === 2 && seen.projects.length === 1); waited += 200) {
    await sleep(200);
    seen = await read();
  }
  // The panel confirms at once; what a confirm keeps is still there a moment later.
  for (let waited = 0; waited < 20000 && proposed() > 0; waited += 200) await sleep(200);
  await sleep(3000);
  const {items, projects} = await read();
  return {
    from: 'main',
    projects: projects.map((p) => p.name),
    items: items.map((i) => ({kind: i.kind, title: i.title, inProject: i.projectId === projects[0]?.id, duration: i.duration})),
    proposed: proposed(),
  };
)";

TEST(CaptureConversation, ATypedCreateSentenceBecomesRecordsThatStayWhenConfirmed) {
  auto display = start_display();
  ASSERT_TRUE(display);
  TempDir dir;
  auto data = dir / "data";
  auto ready = dir / "ready.js", typed = dir / "typed.js", confirm = dir / "confirm.js", main_script = dir / "main.js";
  constexpr int kTypingAttempts = 3;
  std::ofstream(ready) << kReady;
  std::ofstream(typed) << kTyped;
  std::ofstream(confirm) << kConfirm;
  std::ofstream(main_script) << kMain;
  setenv("TOLVIK_DATA_DIR", data.c_str(), 1);

  std::vector<std::string> argv{built_program("tolvik"), "--debug-capture-script", ready.string()};
  for (int i = 0; i < kTypingAttempts; ++i) argv.insert(argv.end(), {"--debug-capture-script", typed.string()});
  argv.insert(argv.end(), {"--debug-capture-script", confirm.string(), "--debug-page-script", main_script.string()});
  Spawned app(argv);
  ASSERT_EQ(capture_page_ready(app), "");
  const std::string main_window = find_window("Tolvik");
  ASSERT_FALSE(main_window.empty()) << "no main window";

  run_process({"/usr/bin/xdotool", "mousemove", "600", "500"});
  std::this_thread::sleep_for(1s);
  double_tap_control();
  const std::string panel = find_window("Tolvik 捕获", 100);
  ASSERT_FALSE(panel.empty()) << "a double tap of Control did not bring the panel up";
  std::this_thread::sleep_for(1500ms);

  // The panel takes the keyboard when it shows; focusing it once more with
  // --sync makes sure it holds it before the typing starts.
  run_process({"/usr/bin/xdotool", "windowfocus", "--sync", panel}, "", 20);
  // Page-script answers in the order they come; the main window's may come
  // before the panel's last one.
  std::vector<json> answers;
  auto answer_with = [&](const char* key) -> json {
    for (int tries = 0; tries < 8; ++tries) {
      for (auto a = answers.begin(); a != answers.end(); ++a) {
        if (!a->contains(key)) continue;
        json found = *a;
        answers.erase(a);
        return found;
      }
      auto got = lines_until(app, "[tolvik] page script");
      if (got.empty() || !got.back().starts_with("[tolvik] page script")) break;
      answers.push_back(json::parse(page_script_value(got.back()), nullptr, false));
    }
    return json();
  };
  // xdotool maps each CJK character onto a spare key in turn, and a key sent
  // before the page has read the new mapping is lost; then the line is
  // erased and typed again.
  const std::string sentence = "帮我新建 任务：买牛奶、会议 明天10点评审和项目 装修";
  json typed_answer;
  for (int attempt = 0; attempt < kTypingAttempts; ++attempt) {
    if (attempt > 0) run_process({"/usr/bin/xdotool", "key", "--repeat", "40", "--delay", "30", "BackSpace"}, "", 30);
    for (std::size_t at = 0; at < sentence.size();) {
      const auto lead = static_cast<unsigned char>(sentence[at]);
      const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      run_process({"/usr/bin/xdotool", "type", "--delay", "100", sentence.substr(at, length)}, "", 20);
      std::this_thread::sleep_for(150ms);
      at += length;
    }
    typed_answer = answer_with("typed");
    ASSERT_TRUE(typed_answer.is_object()) << "the capture page never answered";
    if (typed_answer["typed"] == json(sentence)) break;
  }
  ASSERT_EQ(typed_answer["typed"], json(sentence)) << typed_answer.dump();
  if (const char* shots = std::getenv("TOLVIK_CAPTURE_SHOTS")) {
    run_process({"/usr/bin/import", "-window", panel, std::string(shots) + "/panel-typed.png"});
  }
  // The send button sits at the capsule's bottom right, inside the panel's
  // 10 px padding.
  {
    auto size = run_process({"/usr/bin/xdotool", "getwindowgeometry", "--shell", panel});
    int width = 0, height = 0;
    for (const std::string key : {"WIDTH=", "HEIGHT="}) {
      auto at = size.out.find("\n" + key);
      if (at != std::string::npos) (key[0] == 'W' ? width : height) = std::atoi(size.out.c_str() + at + 1 + key.size());
    }
    ASSERT_GT(width, 60) << size.out;
    ASSERT_GT(height, 60) << size.out;
    run_process({"/usr/bin/xdotool", "mousemove", "--window", panel, std::to_string(width - 38), std::to_string(height - 37),
                 "click", "1"});
  }
  if (const char* shots = std::getenv("TOLVIK_CAPTURE_SHOTS")) {
    std::this_thread::sleep_for(2s);
    run_process({"/usr/bin/import", "-window", panel, std::string(shots) + "/panel-sent.png"});
  }

  const json capture = answer_with("confirmed");
  const json main = answer_with("projects");
  ASSERT_TRUE(capture.is_object() && main.is_object()) << "a page script never answered: " << capture.dump() << " " << main.dump();
  EXPECT_EQ(capture["confirmed"], true) << capture.dump();
  EXPECT_TRUE(capture.value("reply", "").starts_with("已创建 3 项：@买牛奶、@评审、@装修。")) << capture.dump();
  EXPECT_EQ(main["projects"], json::array({"装修"})) << main.dump();
  EXPECT_EQ(main["items"], json::parse(R"([
    {"kind": "todo", "title": "买牛奶", "inProject": true, "duration": null},
    {"kind": "event", "title": "评审", "inProject": true, "duration": 60}
  ])")) << main.dump();
  EXPECT_EQ(main["proposed"], 0) << "confirmed objects lose the proposed style";

  EXPECT_TRUE(quit_with_ctrl_q(app, main_window)) << "Ctrl+Q did not end the application cleanly";

  // After the application has gone, the records are still in the database.
  auto listed = run_process({built_program("tools/tolvik-call"), "--data-dir", data.string()},
                            R"({"window": "main", "command": "list_all_items", "args": {}})" "\n");
  ASSERT_EQ(listed.exit_code, 0) << listed.err;
  auto answer = json::parse(listed.out.substr(listed.out.find('\n') + 1), nullptr, false);
  ASSERT_TRUE(answer.is_object()) << listed.out;
  std::vector<std::string> titles;
  for (const auto& item : answer["ok"]) titles.push_back(item["title"].get<std::string>());
  EXPECT_EQ(titles, (std::vector<std::string>{"买牛奶", "评审"})) << listed.out;
}

}  // namespace
}  // namespace tolvik::testing
