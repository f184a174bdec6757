/*
 * Tests for watching and grabbing text selected in other applications and sending it as the
 * selection-text event. A selection is compared by a normalised key, and EmittedSelections
 * remembers which keys were already sent, so the watcher and the grab never send the same text
 * twice until it is forgotten. The watcher polls on a scripted probe of the panel and the
 * frontmost process, reading only while the panel is shown. The grab first tries a direct read. It
 * then falls back to a marker-and-copy round trip through the clipboard, guarded by a lock and
 * driven by a fake clock.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform_support.hpp"
#include "platform/selection/fake.hpp"
#include "platform/selection/grab.hpp"
#include "platform/selection/key.hpp"
#include "platform/selection/watcher.hpp"

namespace sel = tolvik::platform::selection;
using namespace std::chrono_literals;
using tolvik::testing::RecordedEvents;

namespace {

// The key trims white space of any kind at both ends, turns an inner no-break space into a plain
// space, and drops carriage returns, so "a\r\nb" keeps only the newline.
TEST(SelectionKey, IgnoresSurroundingSpaceNoBreakSpacesAndCarriageReturns) {
  struct Case {
    const char* text;
    const char* key;
  };
  const Case cases[] = {
      {"  hello\r\n", "hello"},
      {"two\xC2\xA0words", "two words"},
      {"\xC2\xA0\xE3\x80\x80 padded \xE2\x80\xA8", "padded"},  // no-break, ideographic, line separator
      {"a\r\nb", "a\nb"},
      {"\t\n", ""},
      {"中文\xC2\xA0文本", "中文 文本"},
      {"x\xE2\x80\x8B", "x\xE2\x80\x8B"},  // a zero-width space is not white space
      {"\xFF  ", "\xFF"},                   // invalid bytes are kept as text
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(sel::selection_key(c.text), c.key) << c.text;
  EXPECT_TRUE(sel::is_blank(" \xC2\xA0\r\n\xE3\x80\x80"));
  EXPECT_FALSE(sel::is_blank(" . "));
}

// The second call has the same key "hello" and is dropped. Forgetting clears every remembered key,
// so the third call is sent and the total reaches two events.
TEST(EmittedSelections, SendsEachKeyOnceUntilForgotten) {
  sel::EmittedSelections emitted;
  RecordedEvents events;
  sel::emit_selection(emitted, events, "  hello\r\n");
  sel::emit_selection(emitted, events, "hello");
  EXPECT_EQ(events.payloads_of("tolvik://selection-text"), (std::vector<std::string>{"\"  hello\\r\\n\""}))
      << "the text goes as read, not its key";
  EXPECT_TRUE(sel::was_sent(emitted, "hello"));
  sel::forget_selections(emitted);
  EXPECT_FALSE(sel::was_sent(emitted, "hello"));
  sel::emit_selection(emitted, events, "hello");
  EXPECT_EQ(events.all.size(), 2u);
}

// Blank text is dropped before its key is stored, so even the empty key is not remembered.
TEST(EmittedSelections, BlankTextIsNeverSent) {
  sel::EmittedSelections emitted;
  RecordedEvents events;
  for (const char* text : {" ", "\r\n\t", "\xC2\xA0", ""}) sel::emit_selection(emitted, events, text);
  EXPECT_TRUE(events.all.empty());
  EXPECT_FALSE(sel::was_sent(emitted, ""));
}

// The lock is poisoned by an exception thrown while held. The key inserted before the throw still
// counts, and sending and forgetting keep working on the poisoned memory.
TEST(EmittedSelections, PoisonedMemoryIsStillUsed) {
  sel::EmittedSelections emitted;
  RecordedEvents events;
  try {
    auto keys = emitted.keys.lock();
    keys->insert("old");
    throw 1;
  } catch (int) {
  }
  ASSERT_TRUE(emitted.keys.poisoned());
  sel::emit_selection(emitted, events, "old");
  sel::emit_selection(emitted, events, "new");
  EXPECT_EQ(events.all.size(), 1u);
  sel::forget_selections(emitted);
  EXPECT_FALSE(sel::was_sent(emitted, "new"));
}

// The watcher with a scripted main thread.
struct WatcherRig {
  // kOwn is this application's process, and kEditor is the process shown in front by default.
  static constexpr sel::Pid kOwn = 100;
  static constexpr sel::Pid kEditor = 7;
  sel::FakeSelectionReader reader;
  sel::FakePointerButtons buttons;
  sel::EmittedSelections emitted;
  RecordedEvents events;
  sel::Probe answer = sel::PanelGlance{true, kEditor};
  int probes = 0;
  // The probe closure counts its calls and returns whatever answer the test has set, standing in
  // for the main thread.
  sel::SelectionWatcher watcher{{[this] {
                                   ++probes;
                                   return answer;
                                 },
                                 reader, buttons, emitted, events, kOwn}};
  std::vector<std::string> sent() const { return events.payloads_of("tolvik://selection-text"); }
};

// While hidden, each poll probes and waits 400 ms. After a probe shows the panel, polls come every
// 60 ms and only every eighth one probes. Every shown poll reads, including the probing ones: 1 +
// 7 + 1 gives 9 reads.
TEST(SelectionWatcher, ProbesEveryPollWhileHiddenAndOneInEightWhileShown) {
  WatcherRig r;
  r.answer = sel::PanelGlance{false, std::nullopt};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(r.watcher.interval(), 400ms);
    ASSERT_TRUE(r.watcher.poll());
  }
  EXPECT_EQ(r.probes, 3);
  EXPECT_TRUE(r.reader.reads.empty()) << "nothing is read while hidden";

  r.answer = sel::PanelGlance{true, WatcherRig::kEditor};
  ASSERT_TRUE(r.watcher.poll());
  EXPECT_EQ(r.probes, 4);
  EXPECT_EQ(r.watcher.interval(), 60ms);
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(r.watcher.poll());
  EXPECT_EQ(r.probes, 4) << "seven polls read without asking";
  ASSERT_TRUE(r.watcher.poll());
  EXPECT_EQ(r.probes, 5) << "the eighth asks again";
  EXPECT_EQ(r.reader.reads.size(), 9u);
}

// The first read only becomes the previous read. The second agreeing read sends it, and after that
// the remembered key blocks resending.
TEST(SelectionWatcher, SendsATextReadTwiceInARow) {
  WatcherRig r;
  r.reader.selections[WatcherRig::kEditor] = "alpha";
  r.watcher.poll();
  EXPECT_TRUE(r.sent().empty());
  r.watcher.poll();
  EXPECT_EQ(r.sent(), (std::vector<std::string>{"\"alpha\""}));
  for (int i = 0; i < 5; ++i) r.watcher.poll();
  EXPECT_EQ(r.sent().size(), 1u) << "sent once per showing";
}

// Reads a, b, a never agree with their neighbour. The fourth read, a, matches the third and is
// sent.
TEST(SelectionWatcher, ChangingSelectionWaitsForTwoAgreeingReads) {
  WatcherRig r;
  auto& text = r.reader.selections[WatcherRig::kEditor];
  text = "a";
  r.watcher.poll();
  text = "b";
  r.watcher.poll();
  text = "a";
  r.watcher.poll();
  EXPECT_TRUE(r.sent().empty());
  r.watcher.poll();
  EXPECT_EQ(r.sent(), (std::vector<std::string>{"\"a\""}));
}

// In every case four polls send nothing and leave no previous read. Text already sent by a grab
// matches because "text " and "text" share a key. With this application or no process in front,
// nothing is read.
TEST(SelectionWatcher, SkipsReadsThatCannotBeSent) {
  struct Case {
    const char* what;
    std::function<void(WatcherRig&)> set_up;
  };
  const Case cases[] = {
      {"button held while dragging", [](WatcherRig& r) { r.buttons.down = true; }},
      {"white space only", [](WatcherRig& r) { r.reader.selections[WatcherRig::kEditor] = " \r\n"; }},
      {"already sent by a grab", [](WatcherRig& r) { sel::emit_selection(r.emitted, r.events, "text "); }},
      {"own window in front", [](WatcherRig& r) { r.answer = sel::PanelGlance{true, WatcherRig::kOwn}; }},
      {"nobody in front", [](WatcherRig& r) { r.answer = sel::PanelGlance{true, std::nullopt}; }},
  };
  for (const auto& c : cases) {
    WatcherRig r;
    r.reader.selections[WatcherRig::kEditor] = "text";
    c.set_up(r);
    const auto before = r.events.all.size();
    for (int i = 0; i < 4; ++i) r.watcher.poll();
    EXPECT_EQ(r.events.all.size(), before) << c.what;
    EXPECT_FALSE(r.watcher.previous_read()) << c.what;
  }
}

// A held button clears the previous read. After release, two fresh agreeing reads are needed, so
// the third poll sends nothing.
TEST(SelectionWatcher, ButtonReleaseThenTwoReadsSend) {
  WatcherRig r;
  r.reader.selections[WatcherRig::kEditor] = "drag";
  r.watcher.poll();
  r.buttons.down = true;
  r.watcher.poll();
  EXPECT_FALSE(r.watcher.previous_read()) << "a press forgets the earlier read";
  r.buttons.down = false;
  r.watcher.poll();
  EXPECT_TRUE(r.sent().empty());
  r.watcher.poll();
  EXPECT_EQ(r.sent().size(), 1u);
}

// Alternating x and y never agree, but each poll keeps a previous read. The ninth poll is the next
// probe; it finds the panel hidden, which clears that read.
TEST(SelectionWatcher, HidingForgetsThePreviousRead) {
  WatcherRig r;
  r.reader.selections[WatcherRig::kEditor] = "x";
  r.watcher.poll();
  ASSERT_TRUE(r.watcher.previous_read());
  for (int i = 0; i < 7; ++i) {
    r.reader.selections[WatcherRig::kEditor] = i % 2 ? "x" : "y";  // never twice alike
    r.watcher.poll();
  }
  ASSERT_TRUE(r.watcher.previous_read());
  r.answer = sel::PanelGlance{false, std::nullopt};
  r.watcher.poll();
  EXPECT_FALSE(r.watcher.shown());
  EXPECT_FALSE(r.watcher.previous_read());
}

// A timed-out probe while hidden leaves the panel hidden, so the next poll probes again.
TEST(SelectionWatcher, TimedOutProbeDelaysAndGoneMainThreadEnds) {
  WatcherRig r;
  r.answer = sel::ProbeTimedOut{};
  EXPECT_TRUE(r.watcher.poll());
  EXPECT_FALSE(r.watcher.shown());
  EXPECT_EQ(r.probes, 1);
  EXPECT_TRUE(r.watcher.poll()) << "hidden: the next poll probes again";
  EXPECT_EQ(r.probes, 2);

  // While shown, a time-out restarts the count of polls between probes.
  r.answer = sel::PanelGlance{true, WatcherRig::kEditor};
  // This poll probes, and then seven polls read without probing.
  r.watcher.poll();
  for (int i = 0; i < 7; ++i) r.watcher.poll();
  r.answer = sel::ProbeTimedOut{};
  r.watcher.poll();
  EXPECT_EQ(r.probes, 4);
  EXPECT_TRUE(r.watcher.shown());
  const auto reads = r.reader.reads.size();
  for (int i = 0; i < 7; ++i) r.watcher.poll();
  EXPECT_EQ(r.probes, 4);
  EXPECT_EQ(r.reader.reads.size(), reads + 7);

  r.answer = sel::MainThreadGone{};
  // Once a probe answers that the main thread is gone, polling reports false, which ends the
  // watcher.
  r.watcher.poll();
  EXPECT_FALSE(r.watcher.poll());

  std::vector<std::chrono::milliseconds> slept;
  WatcherRig gone;
  gone.answer = sel::MainThreadGone{};
  // The main thread is gone from the first probe, so the loop ends after only one sleep of the
  // hidden interval.
  sel::run_selection_watcher(gone.watcher, [&](auto d) { slept.push_back(d); });
  EXPECT_EQ(slept, (std::vector<std::chrono::milliseconds>{400ms}));
}

// Web accessibility is enabled for a front process only when it differs from the last one seen
// during this showing, and never for this application. Pid 8 after the own window is enabled
// again, and so is pid 8 after the panel hides and shows. That gives 7, 8, 8, 8.
TEST(SelectionWatcher, WebAccessibilityOncePerApplicationAndShowing) {
  WatcherRig r;
  auto probe_with = [&](sel::Probe answer) {
    r.answer = answer;
    r.watcher.poll();
    for (int i = 0; i < 7; ++i) r.watcher.poll();
  };
  probe_with(sel::PanelGlance{true, 7});
  probe_with(sel::PanelGlance{true, 7});
  probe_with(sel::PanelGlance{true, 8});
  probe_with(sel::PanelGlance{true, WatcherRig::kOwn});
  probe_with(sel::PanelGlance{true, 8});
  r.answer = sel::PanelGlance{false, std::nullopt};
  r.watcher.poll();
  r.answer = sel::PanelGlance{true, 8};
  r.watcher.poll();
  EXPECT_EQ(r.reader.web_enabled, (std::vector<sel::Pid>{7, 8, 8, 8}));
}

// Running the closure returns its answer, and a runner that refuses returns MainThreadGone.
TEST(ProbeThrough, AnswerRefusalAndDroppedClosure) {
  auto look = [] { return sel::PanelGlance{true, 5}; };
  auto answered = sel::probe_through([](std::function<void()> fn) { fn(); return true; }, look);
  ASSERT_TRUE(std::holds_alternative<sel::PanelGlance>(answered));
  EXPECT_EQ(std::get<sel::PanelGlance>(answered).frontmost, 5);
  EXPECT_TRUE(std::holds_alternative<sel::MainThreadGone>(
      sel::probe_through([](std::function<void()>) { return false; }, look)));
  // Dropped unrun: no answer is coming, so there is no need to wait it out.
  EXPECT_TRUE(std::holds_alternative<sel::ProbeTimedOut>(
      sel::probe_through([](std::function<void()> fn) { fn = nullptr; return true; }, look, 1h)));
}

// The grab with a fake clock that the sleeps advance.
struct GrabRig {
  // Each sleep advances the fake clock by its own length, so time-outs are counted in sleeps
  // rather than real time. Pid 4242 and the fixed 99 produce the marker checked below.
  sel::FakeSelectionReader reader;
  sel::FakeClipboard clipboard;
  sel::FakeKeySynthesiser keys;
  sel::GrabLock running;
  std::chrono::steady_clock::time_point clock{};
  std::vector<std::chrono::milliseconds> slept;
  sel::GrabDeps deps{reader, clipboard, keys, running, 4242, [this] { return clock; },
                     [this](std::chrono::milliseconds d) {
                       slept.push_back(d);
                       clock += d;
                     },
                     [] { return std::uint64_t{99}; }};
};

// is_marker checks the prefix only. The bare prefix counts, and anything shorter does not.
TEST(Grab, MarkerText) {
  EXPECT_EQ(sel::make_marker(4242, 99), "__tolvik_selection_4242_99__");
  EXPECT_TRUE(sel::is_marker("__tolvik_selection_1_2__"));
  EXPECT_TRUE(sel::is_marker("__tolvik_selection_"));
  EXPECT_FALSE(sel::is_marker("__tolvik_selectio"));
}

// When the process's selection can be read directly, the clipboard is neither written nor copied
// into.
TEST(Grab, DirectReadNeedsNoClipboard) {
  GrabRig r;
  r.reader.selections[7] = "direct";
  EXPECT_EQ(sel::grab_selected_text(7, r.deps), "direct");
  EXPECT_TRUE(r.clipboard.writes.empty());
  EXPECT_TRUE(r.keys.posted.empty());
}

// The marker is on the clipboard when the copy key is posted. The wrapper replaces the marker on
// the third read: delay goes 2, then 1, then 0. That costs three 12 ms sleeps, after which the
// person's text is put back and the lock is free.
TEST(Grab, CopiesThroughTheClipboardAndRestoresIt) {
  GrabRig r;
  r.clipboard.content.emplace("person's text");
  int reads_before_copy_lands = 2;
  r.keys.on_copy = [&](std::optional<sel::Pid> pid) {
    EXPECT_EQ(pid, 7);
    EXPECT_EQ(r.clipboard.content, "__tolvik_selection_4242_99__");
  };
  // The copy lands after two polls still showing the marker.
  struct LateClipboard final : sel::Clipboard {
    sel::FakeClipboard& inner;
    int& delay;
    LateClipboard(sel::FakeClipboard& c, int& d) : inner(c), delay(d) {}
    std::optional<std::string> text() override {
      if (inner.content && sel::is_marker(*inner.content) && delay-- == 0) inner.content.emplace("copied");
      return inner.text();
    }
    void set_text(const std::string& t) override { inner.set_text(t); }
  } late(r.clipboard, reads_before_copy_lands);
  sel::GrabDeps deps = r.deps;
  // Only the clipboard is swapped. The clock, sleep and nanos closures still act on r.
  sel::GrabDeps with_late{r.reader, late, r.keys, r.running, deps.own_pid, deps.now, deps.sleep, deps.epoch_nanos};
  EXPECT_EQ(sel::grab_selected_text(7, with_late), "copied");
  EXPECT_EQ(r.clipboard.content, "person's text");
  EXPECT_EQ(r.slept, (std::vector<std::chrono::milliseconds>{12ms, 12ms, 12ms}));
  EXPECT_FALSE(r.running.poisoned());
  EXPECT_TRUE(r.running.try_take()) << "released after the grab";
}

// Text is taken only when the copy changes the clipboard to something that is not blank, not any
// marker and not empty. Every case restores the earlier content, with an empty clipboard restored
// as empty text. The copy key is posted exactly once, with no target pid.
TEST(Grab, OutcomesOfTheCopy) {
  struct Case {
    const char* what;
    std::optional<std::string> before;
    std::optional<std::string> copy;  // what the copy leaves on the clipboard; none: nothing happens
    std::optional<std::string> want;
    std::string restored;
  };
  const Case cases[] = {
      {"nothing selected waits it out", "old", std::nullopt, std::nullopt, "old"},
      {"empty clipboard restored as empty text", std::nullopt, "copied", "copied", ""},
      {"white space only", "old", " \r\n", std::nullopt, "old"},
      {"another grab's marker", "old", "__tolvik_selection_9_1__", std::nullopt, "old"},
      {"the copy empties the clipboard", "old", "", std::nullopt, "old"},
  };
  for (const auto& c : cases) {
    GrabRig r;
    r.clipboard.content = c.before;
    r.keys.on_copy = [&](std::optional<sel::Pid>) {
      if (c.copy) r.clipboard.content = *c.copy;
    };
    EXPECT_EQ(sel::grab_selected_text(std::nullopt, r.deps), c.want) << c.what;
    EXPECT_EQ(r.clipboard.content, c.restored) << c.what;
    EXPECT_EQ(r.keys.posted, (std::vector<std::optional<sel::Pid>>{std::nullopt})) << c.what;
  }
  GrabRig waits;
  sel::grab_selected_text(std::nullopt, waits.deps);
  // 24 sleeps reach 288 ms, short of the limit; the 25th reaches 300 ms and ends the wait.
  EXPECT_EQ(waits.slept.size(), 25u) << "12 ms steps until 300 ms have passed";
}

// The nested grab finds the lock taken and returns nothing without posting a key. The outer grab
// still gets its copy and restores "mine".
TEST(Grab, ASecondGrabDuringACopyGivesNothing) {
  GrabRig r;
  r.clipboard.content.emplace("mine");
  std::optional<std::string> inner;
  r.keys.on_copy = [&](std::optional<sel::Pid>) {
    if (r.keys.posted.size() == 1) inner = sel::grab_selected_text(std::nullopt, r.deps);
    r.clipboard.content.emplace("outer copy");
  };
  EXPECT_EQ(sel::grab_selected_text(std::nullopt, r.deps), "outer copy");
  EXPECT_FALSE(inner);
  EXPECT_EQ(r.keys.posted.size(), 1u) << "the second grab left the clipboard alone";
  EXPECT_EQ(r.clipboard.content, "mine");
}

// An exception during the copy escapes the grab and poisons the lock. Later direct reads still
// succeed, but every clipboard grab returns nothing.
TEST(Grab, PoisonedLockRefusesEveryLaterGrab) {
  GrabRig r;
  r.keys.on_copy = [](std::optional<sel::Pid>) { throw 1; };
  EXPECT_THROW(sel::grab_selected_text(std::nullopt, r.deps), int);
  EXPECT_TRUE(r.running.poisoned());
  r.keys.on_copy = nullptr;
  r.reader.selections[3] = "direct";
  EXPECT_EQ(sel::grab_selected_text(3, r.deps), "direct") << "the direct read needs no lock";
  EXPECT_FALSE(sel::grab_selected_text(std::nullopt, r.deps));
}

// The found text is emitted through the shared memory, so a blank read is skipped and a repeated
// "quote" is sent only once.
TEST(Grab, TaskSendsWhatItFinds) {
  GrabRig r;
  sel::EmittedSelections emitted;
  RecordedEvents events;
  r.reader.selections[7] = "  \r\n";  // a blank direct read is not sent either
  sel::run_grab(7, r.deps, emitted, events);
  EXPECT_TRUE(events.all.empty());
  r.reader.selections[7] = "quote";
  sel::run_grab(7, r.deps, emitted, events);
  sel::run_grab(7, r.deps, emitted, events);
  EXPECT_EQ(events.payloads_of("tolvik://selection-text"), (std::vector<std::string>{"\"quote\""}));
}

}  // namespace

namespace {

// The front process is looked up first. On success the grab is started with that pid and success
// is returned; on failure nothing is started and the lookup's message becomes an Internal error.
TEST(GrabSelection, AnswersAtOnceAndStartsTheGrabForTheFrontApplication) {
  std::vector<std::optional<sel::Pid>> started;
  auto ok = sel::grab_selection([] { return std::expected<std::optional<sel::Pid>, std::string>(12); },
                                [&](std::optional<sel::Pid> pid) { started.push_back(pid); });
  EXPECT_TRUE(ok);
  EXPECT_EQ(started, (std::vector<std::optional<sel::Pid>>{12}));
  auto failed = sel::grab_selection(
      [] { return std::expected<std::optional<sel::Pid>, std::string>(std::unexpect, "the main thread did not answer"); },
      [&](std::optional<sel::Pid> pid) { started.push_back(pid); });
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), tolvik::shared::error::AppError::internal("the main thread did not answer"));
  EXPECT_EQ(started.size(), 1u);
}

}  // namespace
