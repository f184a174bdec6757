// The real application's end on a private X display with openbox: text
// typed into a record's body is kept however the application ends, and a
// page that does not answer does not hold the end.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>
#include <utility>

#include "e2e/e2e_support.hpp"

namespace tolvik::testing {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

constexpr const char* kTitle = "Quit note";
constexpr const char* kTyped = "kept after the end";

// Opens the seeded record's card on the inbox page and puts the keyboard's
// focus in its body editor, as a click there does; answers whether it holds it.
const char* kOpenBodyScript = R"(
  const until = async (test) => {
    for (let i = 0; i < 600 && !test(); i++) await new Promise((r) => setTimeout(r, 100));
    return test();
  };
  history.pushState(null, '', '/inbox');
  dispatchEvent(new PopStateEvent('popstate'));
  const toggle = () => [...document.querySelectorAll('.card-toggle')].find((b) => b.textContent.includes('Quit note'));
  if (!(await until(toggle))) return 'no card for the record on the inbox page';
  toggle().click();
  const editor = () => document.querySelector('.record-card.opened .body-editor-content');
  if (!(await until(editor))) return 'the opened card shows no body editor';
  editor().focus();
  return (await until(() => document.activeElement === editor())) || 'the body editor did not take the focus';
)";

// Answers once the typed text shows in the body editor; after a minute
// without it, what the editor shows and what holds the focus.
const char* kTypedScript = R"(
  const text = () => document.querySelector('.body-editor-content')?.textContent ?? '';
  for (let i = 0; i < 600 && !text().includes('kept after the end'); i++) await new Promise((r) => setTimeout(r, 100));
  return text().includes('kept after the end') || {shown: text(), focused: document.activeElement?.className ?? null};
)";

// Answers once the core holds the typed body (false after a minute).
const char* kSavedScript = R"(
  const saved = async () =>
    (await window.__TOLVIK__.invoke('list_all_items', {})).some(
      (x) => x.title === 'Quit note' && x.body.includes('kept after the end'));
  for (let i = 0; i < 600 && !(await saved()); i++) await new Promise((r) => setTimeout(r, 100));
  return saved();
)";

std::string seed_record(const std::filesystem::path& data) {
  auto made = call_core(data, {{"window", "main"},
                               {"command", "create_item"},
                               {"args",
                                {{"item", {{"projectId", nullptr}, {"kind", "todo"}, {"title", kTitle}, {"body", ""}, {"ord", 1}}},
                                 {"now", "2026-08-01T10:00"}}}});
  return made.contains("ok") ? made["ok"].get<std::string>() : "";
}

std::string stored_body(const std::filesystem::path& data, const std::string& id) {
  auto item = call_core(data, {{"window", "main"}, {"command", "get_item"}, {"args", {{"id", id}}}});
  return item.contains("ok") ? item["ok"]["body"].get<std::string>() : "(no record: " + item.dump() + ")";
}

enum class End { CtrlQ, Term, BlurThenCtrlQ };

struct EndCase {
  const char* name;
  End end;
};

class TypedBody : public ::testing::TestWithParam<EndCase> {};

TEST_P(TypedBody, IsInTheDatabaseAfterTheEnd) {
  auto display = start_display();
  ASSERT_TRUE(display);
  TempDir dir;
  auto data = dir / "data";
  setenv("TOLVIK_DATA_DIR", data.c_str(), 1);
  const std::string id = seed_record(data);
  ASSERT_FALSE(id.empty()) << "the record could not be seeded";

  const End end = GetParam().end;
  std::vector<std::string> argv = {built_program("tolvik"), "--debug-page-script",
                                   write_script(dir / "open.js", kOpenBodyScript), "--debug-page-script",
                                   write_script(dir / "typed.js", kTypedScript)};
  if (end == End::BlurThenCtrlQ) {
    argv.push_back("--debug-page-script");
    argv.push_back(write_script(dir / "saved.js", kSavedScript));
  }
  Spawned app(argv);
  ASSERT_EQ(page_script_answer(app), json(true));
  std::string window = find_window("Tolvik");
  ASSERT_FALSE(window.empty()) << "no window named Tolvik";
  // Typed by the keyboard into the active window, as a person types.
  ASSERT_EQ(run_process({"/usr/bin/xdotool", "windowactivate", "--sync", window, "type", "--delay", "20", kTyped})
                .exit_code,
            0);
  ASSERT_EQ(page_script_answer(app), json(true)) << "the typed text never showed in the body";

  switch (end) {
    case End::CtrlQ:
      EXPECT_TRUE(quit_with_ctrl_q(app, window));
      break;
    case End::Term:
      EXPECT_EQ(app.kill_and_wait(SIGTERM), 0);
      break;
    case End::BlurThenCtrlQ:
      // Escape leaves the editor, which commits the body on its blur.
      ASSERT_EQ(run_process({"/usr/bin/xdotool", "key", "Escape"}).exit_code, 0);
      EXPECT_EQ(page_script_answer(app), json(true)) << "the blur did not save the body";
      EXPECT_TRUE(quit_with_ctrl_q(app, window));
      break;
  }
  EXPECT_EQ(stored_body(data, id), kTyped);
}

INSTANTIATE_TEST_SUITE_P(Ends, TypedBody,
                         ::testing::Values(EndCase{"CtrlQ", End::CtrlQ}, EndCase{"Term", End::Term},
                                           EndCase{"BlurThenCtrlQ", End::BlurThenCtrlQ}),
                         [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// The page says it is stuck by sending a write and, without waiting for the
// answer, never returning to its event loop: once the record is stored, the
// page is stuck. The end waits for it, but not for long. A page says it
// takes part in the quit round as it starts, before its app code is
// fetched; once the sidebar is drawn that has long been said, so the shell
// waits for this page.
const char* kStuckScript = R"(
  for (let i = 0; i < 600 && !document.querySelector('a.sidebar-link'); i++) await new Promise((r) => setTimeout(r, 100));
  void window.__TOLVIK__.invoke('create_item', {
    item: {projectId: null, kind: 'todo', title: 'stuck', body: '', ord: 2}, now: '2026-08-01T10:00'});
  for (;;) {}
)";

TEST(Quit, APageThatDoesNotAnswerDoesNotHoldTheEnd) {
  auto display = start_display();
  ASSERT_TRUE(display);
  TempDir dir;
  auto data = dir / "data";
  setenv("TOLVIK_DATA_DIR", data.c_str(), 1);
  Spawned app({built_program("tolvik"), "--debug-page-script", write_script(dir / "stuck.js", kStuckScript)});
  std::string window = find_window("Tolvik");
  ASSERT_FALSE(window.empty()) << "no window named Tolvik";
  const json list_all = {{"window", "main"}, {"command", "list_all_items"}, {"args", json::object()}};
  ASSERT_TRUE(wait_until([&] {
    auto items = call_core(data, list_all);
    return items.contains("ok") && items["ok"].size() == 1;
  })) << "the page never got stuck";
  const auto asked = std::chrono::steady_clock::now();
  EXPECT_TRUE(quit_with_ctrl_q(app, window));
  // It waited for the stuck page before it ended.
  EXPECT_GE(std::chrono::steady_clock::now() - asked, 1900ms);
}

}  // namespace
}  // namespace tolvik::testing
