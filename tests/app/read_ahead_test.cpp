/*
 * Tests ReadAhead, which runs a command's read before the page asks for it and answers the page's
 * first matching call with that result. Scripted hooks let each test order the read, the page
 * call, the posted tasks and the write mark by hand. The call hook is used instead of the read
 * when the mark moved, when the mark cannot be taken, or when the read failed. Only one call with
 * the same window and command and with empty-object arguments is taken. expire drops the read, and
 * a last test compares the first answer with a fresh one over a real library.
 */
#include <gtest/gtest.h>

#include <glib.h>

#include <deque>
#include <future>
#include <optional>
#include <nlohmann/json.hpp>

#include "app/read_ahead.hpp"
#include "app/reply_bridge.hpp"
#include "app/reply_capture.hpp"
#include "db/state.hpp"
#include "shell/answer.hpp"
#include "shell/main_thread.hpp"

namespace tolvik::app::testing {
namespace {

using nlohmann::json;

// Hooks whose every step the test runs by hand: posted tasks wait in a
// queue, the read waits for `finish_read`, the mark is what the test sets.
struct Scripted {
  // Posted work waits here until run_tasks, so the test decides when main-thread steps happen
  // relative to the read and the call.
  std::deque<std::function<void()>> tasks;
  // Holds the read's completion until finish_read. While it is empty, no read is outstanding.
  ReadAhead::Done read_done;
  int reads = 0;
  int calls = 0;
  // Starts at {1,1}. Cases set it to {2,1} to stand for a write, or reset it so that no mark can
  // be taken.
  std::optional<db::WriteMark> mark = db::WriteMark{1, 1};

  ReadAhead::Hooks hooks() {
    return {
        .read = [this](ReadAhead::Done done) {
          ++reads;
          read_done = std::move(done);
        },
        .call = [this](shell::Reply reply) {
          ++calls;
          // Stands for a fresh run of the command. An answer of "fresh" together with calls == 1
          // shows the read-ahead result was not used.
          reply.ok(R"("fresh")");
        },
        .mark = [this] { return mark; },
        .post = [this](std::function<void()> task) { tasks.push_back(std::move(task)); },
    };
  }
  void run_tasks() {
    while (!tasks.empty()) {
      auto task = std::move(tasks.front());
      tasks.pop_front();
      task();
    }
  }
  void finish_read(commands::Outcome outcome) {
    ASSERT_TRUE(read_done) << "the read never started";
    auto done = std::move(read_done);
    // A moved-from std::function is not guaranteed to be empty, so it is cleared explicitly. A
    // second finish_read then fails the assertion instead of completing twice.
    read_done = nullptr;
    done(std::move(outcome));
  }
};

class ReadAheadTest : public ::testing::Test {
 protected:
  // Every test in this fixture runs with shell::main_thread bound to the test's thread and unbinds
  // it afterwards.
  void SetUp() override { shell::main_thread::bind(); }
  void TearDown() override { shell::main_thread::unbind(); }
};

// Takes the page's call; answers what its reply delivered, if anything yet.
bool take(ReadAhead& ahead, std::shared_ptr<Envelope>& envelope, const char* window = "main",
          const char* command = "list_all_items", const char* args = "{}") {
  // Each call gets a new envelope, so the caller sees only this call's answer. The return value
  // tells whether ReadAhead took the call.
  envelope = std::make_shared<Envelope>();
  shell::Reply reply(std::make_unique<Target>(envelope));
  return ahead.take(window, command, args, reply);
}

// A list longer than a message's reply carries: a large answer.
std::string large_list() {
  std::string text = "[";
  while (text.size() < shell::kLargeAnswerBytes) text += "\"记录 \\\" \",";
  // The closing 1 after the last comma makes the text valid JSON. Cutting off its final character,
  // as one case does, makes it invalid.
  text += "1]";
  return text;
}

TEST_F(ReadAheadTest, TheFirstCallGetsTheReadUnlessSomethingWasWrittenSince) {
  const std::string large = large_list();
  // A large answer is expected back as the ok value of the envelope.
  const std::string large_envelope = R"({"ok":)" + large + "}";
  enum class Order { ReadThenCall, CallThenRead };
  struct Case {
    const char* what;
    Order order;
    bool written;                       // the mark moves between the read and the call
    bool mark_fails;                    // the mark cannot be taken when the call comes
    commands::Outcome outcome;
    std::string answer;
    int calls;
  };
  // When calls is 0, the answer came from the read. When calls is 1, the call hook answered
  // "fresh". A large text that does not parse is refused with kNotJsonText and the call hook is
  // not run.
  const Case cases[] = {
      {"done before the call", Order::ReadThenCall, false, false, commands::Outcome::ok(commands::OrderedJson{1, 2}),
       R"({"ok":[1,2]})", 0},
      {"done after the call", Order::CallThenRead, false, false, commands::Outcome::ok(commands::OrderedJson{1, 2}),
       R"({"ok":[1,2]})", 0},
      {"written before the call", Order::ReadThenCall, true, false, commands::Outcome::ok(commands::OrderedJson{1}),
       R"({"ok":"fresh"})", 1},
      {"written while the call waited", Order::CallThenRead, true, false,
       commands::Outcome::ok(commands::OrderedJson{1}), R"({"ok":"fresh"})", 1},
      {"no mark to compare", Order::ReadThenCall, false, true, commands::Outcome::ok(commands::OrderedJson{1}),
       R"({"ok":"fresh"})", 1},
      {"the read failed", Order::ReadThenCall, false, false, commands::Outcome::refused("busy"), R"({"ok":"fresh"})",
       1},
      {"a large answer done before the call", Order::ReadThenCall, false, false, commands::Outcome::ok_text(large),
       large_envelope, 0},
      {"a large answer done after the call", Order::CallThenRead, false, false, commands::Outcome::ok_text(large),
       large_envelope, 0},
      {"a large answer that is not JSON", Order::ReadThenCall, false, false,
       commands::Outcome::ok_text(large.substr(0, large.size() - 1)),
       json{{"refused", shell::kNotJsonText}}.dump(), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Scripted script;
    ReadAhead ahead;
    // start posts the read as a task, so running the tasks must begin exactly one read.
    ahead.start("main", "list_all_items", script.hooks());
    script.run_tasks();
    ASSERT_EQ(script.reads, 1);
    // The mark changes after the read and before the take, or after the take but before the read
    // completes, which matches the two orders.
    auto change = [&] {
      if (c.written) script.mark = db::WriteMark{2, 1};
      if (c.mark_fails) script.mark.reset();
    };
    std::shared_ptr<Envelope> envelope;
    if (c.order == Order::ReadThenCall) {
      script.finish_read(c.outcome);
      change();
      ASSERT_TRUE(take(ahead, envelope));
    } else {
      ASSERT_TRUE(take(ahead, envelope));
      change();
      script.run_tasks();
      // Once the call has been taken ahead of the read, no answer may appear until the read
      // completes.
      EXPECT_FALSE(envelope->text) << "answered before the read was done";
      script.finish_read(c.outcome);
    }
    // Runs whatever the read's completion or the call hook posted, since either of them can be the
    // step that delivers the answer.
    script.run_tasks();
    ASSERT_TRUE(envelope->text);
    // Comparing parsed values means whitespace and escaping differences in the envelope do not
    // matter.
    EXPECT_EQ(json::parse(*envelope->text), json::parse(c.answer));
    EXPECT_EQ(script.calls, c.calls);

    // Only the first call is taken.
    std::shared_ptr<Envelope> second;
    // Once the first call has been taken, the read-ahead is used up and a repeat call is refused.
    EXPECT_FALSE(take(ahead, second));
  }
}

TEST_F(ReadAheadTest, OnlyTheCallThatWasReadAheadIsTaken) {
  Scripted script;
  ReadAhead ahead;
  std::shared_ptr<Envelope> envelope;
  // Before start there is nothing to hand out, so take refuses.
  EXPECT_FALSE(take(ahead, envelope)) << "taken before anything was read ahead";
  ahead.start("main", "list_all_items", script.hooks());
  script.run_tasks();
  EXPECT_FALSE(take(ahead, envelope, "capture"));
  EXPECT_FALSE(take(ahead, envelope, "main", "list_sidebar"));
  // The arguments must amount to an empty object. Surrounding blanks are accepted, but an empty
  // string or an object with members is refused.
  EXPECT_FALSE(take(ahead, envelope, "main", "list_all_items", R"({"x":1})"));
  EXPECT_FALSE(take(ahead, envelope, "main", "list_all_items", ""));
  EXPECT_TRUE(take(ahead, envelope, "main", "list_all_items", " {} "));
}

TEST_F(ReadAheadTest, AnExpiredReadIsDroppedAndTheCallRunsAsUsual) {
  for (bool read_first : {true, false}) {
    SCOPED_TRACE(read_first ? "expired after the read" : "expired during the read");
    Scripted script;
    ReadAhead ahead;
    ahead.start("main", "list_all_items", script.hooks());
    script.run_tasks();
    if (read_first) script.finish_read(commands::Outcome::ok(commands::OrderedJson{1}));
    // The test expires the read both after it finished and while it was still pending.
    ahead.expire();
    if (!read_first) script.finish_read(commands::Outcome::ok(commands::OrderedJson{1}));
    std::shared_ptr<Envelope> envelope;
    // After expire, take refuses either way, and calls stays 0 because the refused call is left to
    // run by the usual route.
    EXPECT_FALSE(take(ahead, envelope));
    script.run_tasks();
    EXPECT_EQ(script.calls, 0);
  }
}

// Over a real library and dispatcher: the first call gets what a fresh call
// gets, also when a record was created after the read ahead was done.
TEST_F(ReadAheadTest, TheFirstReadEqualsAFreshOneOverARealLibrary) {
  for (bool write_between : {false, true}) {
    SCOPED_TRACE(write_between ? "a record created in between" : "nothing written");
    TempLibrary library;
    ASSERT_TRUE(library.set_up());
    commands::Dispatcher dispatcher(library.state.managed, 2);
    auto handler = command_handler(dispatcher);
    auto created = std::make_shared<Envelope>();
    // Creates one note before the read-ahead, so the list starts with one record.
    handler("main", "create_item", R"({"item":{"kind":"note","title":"早先"},"now":"2026-01-01T08:00"})",
            shell::Reply(std::make_unique<Target>(created)));
    ASSERT_TRUE(wait(created).contains("ok"));

    auto hooks = read_ahead_hooks(dispatcher, library.state.managed.db, "main", "list_all_items");
    std::promise<void> read;
    // Wraps the real read hook and sets the promise only after the outcome has been handed to
    // ReadAhead, so waiting on it guarantees the read completed before the take.
    hooks.read = [read_with = hooks.read, &read](ReadAhead::Done done) {
      read_with([done = std::move(done), &read](commands::Outcome outcome) {
        done(std::move(outcome));
        read.set_value();
      });
    };
    ReadAhead ahead;
    ahead.start("main", "list_all_items", std::move(hooks));
    read.get_future().wait();
    // A record written after the read finished moves the write mark, so the first call must not
    // get the read's now-stale list.
    if (write_between) {
      auto note = std::make_shared<Envelope>();
      handler("main", "create_item", R"({"item":{"kind":"note","title":"其后"},"now":"2026-01-01T08:00"})",
              shell::Reply(std::make_unique<Target>(note)));
      ASSERT_TRUE(wait(note).contains("ok"));
    }
    auto first = std::make_shared<Envelope>();
    shell::Reply reply(std::make_unique<Target>(first));
    ASSERT_TRUE(ahead.take("main", "list_all_items", "{}", reply));
    auto again = std::make_shared<Envelope>();
    handler("main", "list_all_items", "{}", shell::Reply(std::make_unique<Target>(again)));
    const json a = wait(first), b = wait(again);
    ASSERT_TRUE(a.contains("ok")) << a.dump();
    // The taken answer must equal a fresh list_all_items, and it must hold 2 records when one was
    // written in between and 1 otherwise.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a["ok"].size(), write_between ? 2u : 1u);
    // The dispatcher is shut down explicitly at the end of each round.
    dispatcher.shut_down();
  }
}

}  // namespace
}  // namespace tolvik::app::testing
