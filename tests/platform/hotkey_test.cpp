/*
 * Checks the global keyboard gestures from raw keys to panel actions. ModifierTracker turns raw
 * presses into KeyEvents, and recognise folds these through a GestureState into Capture (two
 * Control presses) or Voice (Command+2). The watcher waits for input permission and feeds a tap's
 * events to a Recogniser, and the gesture handlers call the panel, background and event sink in a
 * fixed order. Status reporting, the hand-over panel, the synthesised-event window and the
 * permission request are checked alongside.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <future>
#include <thread>

#include "platform_support.hpp"
#include "shared/console.hpp"
#include "platform/capture_panel/fake.hpp"
#include "platform/hotkey/fake_tap.hpp"
#include "platform/hotkey/gestures.hpp"
#include "platform/hotkey/handed_panel.hpp"
#include "platform/hotkey/permission_request.hpp"
#include "platform/hotkey/raw_keys.hpp"
#include "platform/hotkey/recogniser.hpp"
#include "platform/hotkey/status_report.hpp"
#include "platform/hotkey/synthesised_window.hpp"
#include "platform/hotkey/watcher.hpp"
#include "platform/selection/fake.hpp"

namespace hk = tolvik::platform::hotkey;
namespace sel = tolvik::platform::selection;
namespace cp = tolvik::platform::capture_panel;
using namespace std::chrono_literals;
using hk::Gesture;
using hk::KeyEvent;
using tolvik::testing::RecordedEvents;

namespace {

// Key events by letter: C Control down, c Control up, K another key, 2 the
// "2" key with the modifiers given, S Shift (changes no flag we read).
struct Step {
  // at is the event's own clock; the recogniser compares these times, not the time of the call.
  std::chrono::milliseconds at;
  KeyEvent::Kind kind;
  hk::Modifiers mods{};
  // is_two marks a KeyDown of the "2" key, and only such an event can make Voice.
  bool is_two = false;
  bool repeat = false;
  // synthesised marks an event the program made itself, which recognise ignores.
  bool synthesised = false;
};
// Sets Control on top of any flags given, so ctrl_down(50ms, {false, true, false}) is Control
// still held with a second modifier added.
Step ctrl_down(std::chrono::milliseconds at, hk::Modifiers also = {}) {
  also.control = true;
  return {at, KeyEvent::Kind::FlagsChanged, also};
}
// All flags clear, which reads as a Control release.
Step ctrl_up(std::chrono::milliseconds at) { return {at, KeyEvent::Kind::FlagsChanged, {}}; }
Step key(std::chrono::milliseconds at, hk::Modifiers mods = {}) { return {at, KeyEvent::Kind::KeyDown, mods}; }
Step two(std::chrono::milliseconds at, hk::Modifiers mods, bool repeat = false) {
  return {at, KeyEvent::Kind::KeyDown, mods, true, repeat};
}

// One GestureState runs across all steps, and only the gestures that fired are kept, in order.
std::vector<Gesture> run(const std::vector<Step>& steps) {
  hk::GestureState state;
  std::vector<Gesture> seen;
  for (const auto& s : steps) {
    KeyEvent e{s.kind, s.mods, s.is_two, s.repeat, s.synthesised, s.at};
    const Gesture g = hk::recognise(state, e);
    if (g != Gesture::None) seen.push_back(g);
  }
  return seen;
}

// Modifiers are listed as Control, Option, Command, so this is Command alone.
constexpr hk::Modifiers kCmd{false, false, true};

// Capture needs two Control presses at most 400 ms apart, measured press to press, so a 390 ms
// hold then a press at 399 ms counts. A key-down between the presses cancels the first, and a used
// pair is spent: presses at 0, 150, 300 and 450 fire at 150 and 450. Voice is Command+2 with
// neither Control nor Option; Shift is ignored and auto-repeats never fire again. A time earlier
// than the last press counts as a zero gap.
TEST(Recogniser, DoubleTapAndCommandTwo) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<Gesture> want;
  };
  const Step cmd_shift_two = two(50ms, kCmd);  // Shift is not looked at
  const Case cases[] = {
      {"400 ms apart", {ctrl_down(0ms), ctrl_up(50ms), ctrl_down(400ms)}, {Gesture::Capture}},
      {"401 ms apart", {ctrl_down(0ms), ctrl_up(50ms), ctrl_down(401ms)}, {}},
      {"401 ms press is the first of a new pair",
       {ctrl_down(0ms), ctrl_up(50ms), ctrl_down(401ms), ctrl_up(450ms), ctrl_down(700ms)},
       {Gesture::Capture}},
      {"held long, pressed again soon: the gap between presses counts",
       {ctrl_down(0ms), ctrl_up(390ms), ctrl_down(399ms)},
       {Gesture::Capture}},
      {"a key between cancels", {ctrl_down(0ms), ctrl_up(20ms), key(50ms), ctrl_down(100ms)}, {}},
      {"a key between, then a third press pairs with the second",
       {ctrl_down(0ms), ctrl_up(20ms), key(50ms), ctrl_down(100ms), ctrl_up(120ms), ctrl_down(200ms)},
       {Gesture::Capture}},
      {"three presses: one gesture; a fourth makes the second",
       {ctrl_down(0ms), ctrl_up(10ms), ctrl_down(150ms), ctrl_up(160ms), ctrl_down(300ms), ctrl_up(310ms),
        ctrl_down(450ms)},
       {Gesture::Capture, Gesture::Capture}},
      {"another modifier while Control is held is no new press",
       {ctrl_down(0ms), ctrl_down(50ms, {false, true, false}), ctrl_down(100ms)},
       {}},
      {"Command+2", {two(0ms, kCmd)}, {Gesture::Voice}},
      {"Command+Shift+2", {cmd_shift_two}, {Gesture::Voice}},
      {"Command+Option+2", {two(0ms, {false, true, true})}, {}},
      {"Control+Command+2", {two(0ms, {true, false, true})}, {}},
      {"held Command+2 repeats once", {two(0ms, kCmd), two(30ms, kCmd, true), two(60ms, kCmd, true)}, {Gesture::Voice}},
      {"2 alone", {two(0ms, {})}, {}},
      {"Command+2 between Control presses cancels the pair",
       {ctrl_down(0ms), ctrl_up(20ms), two(50ms, kCmd), ctrl_down(100ms)},
       {Gesture::Voice}},
      {"an earlier clock counts as no gap", {ctrl_down(500ms), ctrl_up(510ms), ctrl_down(100ms)}, {Gesture::Capture}},
  };
  for (const auto& c : cases) EXPECT_EQ(run(c.steps), c.want) << c.what;
}

// The synthesised Control press at 40 ms and the synthesised key at 50 ms neither pair with nor
// cancel the real press at 0 ms, which then pairs with the press at 100 ms.
TEST(Recogniser, OwnSynthesisedEventsChangeNothing) {
  std::vector<Step> steps = {ctrl_down(0ms), ctrl_up(10ms)};
  // A grab's synthesised copy between the presses.
  Step c_key = key(50ms, {true, false, false});
  c_key.synthesised = true;
  Step synth_ctrl = ctrl_down(40ms);
  synth_ctrl.synthesised = true;
  steps.push_back(synth_ctrl);
  steps.push_back(c_key);
  steps.push_back(ctrl_down(100ms));
  EXPECT_EQ(run(steps), (std::vector<Gesture>{Gesture::Capture}));
}

// handle steps the Recogniser's own GestureState as recognise would, and snapshot returns that
// state, here right after Command+2.
TEST(Recogniser, LockedFormStepsItsState) {
  hk::Recogniser r;
  EXPECT_EQ(r.handle({KeyEvent::Kind::KeyDown, kCmd, true, false, false, 0ms}), Gesture::Voice);
  EXPECT_EQ(r.snapshot(), (hk::GestureState{std::nullopt, true, false}));
}

// Control stays on while either the left or the right key is held. SuperR counts as Command and
// AltL as Option, and the auto-repeat flag and time pass through. Releasing Other gives Other, not
// KeyDown.
TEST(ModifierTracker, RawKeysBecomeFlagChangesAndKeyDowns) {
  hk::ModifierTracker t;
  auto at = [](hk::RawKey k, bool press, bool repeat = false) { return hk::RawKeyEvent{k, press, repeat, false, 5ms}; };
  auto e = t.translate(at(hk::RawKey::ControlL, true));
  EXPECT_EQ(e.kind, KeyEvent::Kind::FlagsChanged);
  EXPECT_TRUE(e.mods.control);
  e = t.translate(at(hk::RawKey::ControlR, true));
  e = t.translate(at(hk::RawKey::ControlL, false));
  EXPECT_TRUE(e.mods.control) << "the right Control is still held";
  e = t.translate(at(hk::RawKey::ControlR, false));
  EXPECT_FALSE(e.mods.control);
  t.translate(at(hk::RawKey::SuperR, true));
  e = t.translate(at(hk::RawKey::Two, true, true));
  EXPECT_EQ(e.kind, KeyEvent::Kind::KeyDown);
  EXPECT_TRUE(e.is_two);
  EXPECT_TRUE(e.auto_repeat);
  EXPECT_EQ(e.mods, (hk::Modifiers{false, false, true}));
  EXPECT_EQ(e.at, 5ms);
  t.translate(at(hk::RawKey::AltL, true));
  e = t.translate(at(hk::RawKey::Other, true));
  EXPECT_EQ(e.mods, (hk::Modifiers{false, true, true}));
  EXPECT_FALSE(e.is_two);
  EXPECT_EQ(t.translate(at(hk::RawKey::Other, false)).kind, KeyEvent::Kind::Other) << "releases are not key-downs";
}

// It does not matter which Control key is used: a left press and a right press 200 ms apart make
// Capture.
TEST(ModifierTracker, DoubleTapThroughRawKeys) {
  hk::ModifierTracker t;
  hk::GestureState s;
  std::vector<Gesture> seen;
  for (auto [k, press, at] : std::vector<std::tuple<hk::RawKey, bool, int>>{
           {hk::RawKey::ControlL, true, 0}, {hk::RawKey::ControlL, false, 40}, {hk::RawKey::ControlR, true, 200}}) {
    auto g = hk::recognise(s, t.translate({k, press, false, false, std::chrono::milliseconds(at)}));
    if (g != Gesture::None) seen.push_back(g);
  }
  EXPECT_EQ(seen, (std::vector<Gesture>{Gesture::Capture}));
}

// RawKey::Modifier becomes a FlagsChanged that leaves Control off, so it neither counts as a
// Control press nor cancels the pair as a key-down would.
TEST(ModifierTracker, ShiftChangesNoFlagWeRead) {
  hk::ModifierTracker t;
  hk::GestureState s;
  std::vector<Gesture> seen;
  // Control, Shift, Control: Shift is a modifier, not another key.
  for (auto [k, press, at] : std::vector<std::tuple<hk::RawKey, bool, int>>{{hk::RawKey::ControlL, true, 0},
                                                                           {hk::RawKey::ControlL, false, 40},
                                                                           {hk::RawKey::Modifier, true, 60},
                                                                           {hk::RawKey::Modifier, false, 80},
                                                                           {hk::RawKey::ControlL, true, 200}}) {
    auto e = t.translate({k, press, false, false, std::chrono::milliseconds(at)});
    if (k == hk::RawKey::Modifier) {
      EXPECT_EQ(e.kind, KeyEvent::Kind::FlagsChanged);
    }
    auto g = hk::recognise(s, e);
    if (g != Gesture::None) seen.push_back(g);
  }
  EXPECT_EQ(seen, (std::vector<Gesture>{Gesture::Capture}));
}

using FakeTap = hk::FakeKeyboardTap;

// Redirects console output for its lifetime, recording each line with its stream number (2 for the
// failure lines here, 1 for the permission line); the destructor sets an empty sink again.
struct ConsoleLines {
  std::vector<std::pair<int, std::string>> lines;
  ConsoleLines() {
    tolvik::shared::console::set_sink([this](int stream, const std::string& line) { lines.emplace_back(stream, line); });
  }
  ~ConsoleLines() { tolvik::shared::console::set_sink({}); }
};

// first_status reads the permission too, so checks and grants are reset before the watcher runs.
// The watcher checks, checks again at once, then sleeps 2000 ms before each later check. So false,
// false, false, true gives two sleeps and a single Listening report, with nothing reported for the
// refusals.
TEST(KeyboardWatcher, WaitsForThePermissionInTwoSecondSteps) {
  FakeTap tap;
  tap.grants = {false, false, false, true};
  hk::Recogniser recogniser;
  std::vector<hk::HotkeyStatus> reports;
  std::vector<std::chrono::milliseconds> slept;
  hk::WatcherHooks hooks{[&](hk::HotkeyStatus s) { reports.push_back(s); }, [](Gesture, std::uint32_t) {},
                         [&](std::chrono::milliseconds d) { slept.push_back(d); }};
  EXPECT_EQ(hk::first_status(tap), hk::HotkeyStatus::NeedsPermission);
  tap.checks = 0;
  tap.grants = {false, false, false, true};
  hk::run_watcher(tap, recogniser, hooks);
  EXPECT_EQ(tap.checks, 4) << "checked, checked again at once, then after each wait";
  EXPECT_EQ(slept, (std::vector<std::chrono::milliseconds>{2000ms, 2000ms}));
  EXPECT_EQ(reports, (std::vector<hk::HotkeyStatus>{hk::HotkeyStatus::Listening}));
}

// When permission is there at the first check, first_status has already said Listening, so nothing
// is reported and sleep must never run. Control presses at 0 and 300 ms make Capture, and
// Command+2 makes Voice.
TEST(KeyboardWatcher, GrantedAtOnceReportsNothingAndFeedsTheRecogniser) {
  FakeTap tap;
  tap.grants = {true};
  tap.events = {{KeyEvent::Kind::FlagsChanged, {true, false, false}, false, false, false, 0ms},
                {KeyEvent::Kind::FlagsChanged, {}, false, false, false, 10ms},
                {KeyEvent::Kind::FlagsChanged, {true, false, false}, false, false, false, 300ms, 7300},
                {KeyEvent::Kind::KeyDown, kCmd, true, false, false, 400ms, 7400}};
  hk::Recogniser recogniser;
  std::vector<hk::HotkeyStatus> reports;
  std::vector<std::pair<Gesture, std::uint32_t>> gestures;
  hk::WatcherHooks hooks{[&](hk::HotkeyStatus s) { reports.push_back(s); },
                         [&](Gesture g, std::uint32_t time) { gestures.emplace_back(g, time); },
                         [](std::chrono::milliseconds) { FAIL(); }};
  EXPECT_EQ(hk::first_status(tap), hk::HotkeyStatus::Listening);
  hk::run_watcher(tap, recogniser, hooks);
  EXPECT_TRUE(reports.empty());
  // Each gesture carries the window system's time of the key that completed it.
  EXPECT_EQ(gestures, (std::vector<std::pair<Gesture, std::uint32_t>>{{Gesture::Capture, 7300}, {Gesture::Voice, 7400}}));
}

// Permission granted but no tap made is reported as NeedsPermission, with one line on stream 2.
// With no display, first_status is Unsupported and the watcher returns without checking permission
// or reporting.
TEST(KeyboardWatcher, RefusedTapAndNoDisplay) {
  ConsoleLines console;
  FakeTap tap;
  tap.grants = {true};
  tap.tap_made = false;
  hk::Recogniser recogniser;
  std::vector<hk::HotkeyStatus> reports;
  hk::WatcherHooks hooks{[&](hk::HotkeyStatus s) { reports.push_back(s); }, [](Gesture, std::uint32_t) {},
                         [](std::chrono::milliseconds) {}};
  hk::run_watcher(tap, recogniser, hooks);
  EXPECT_EQ(reports, (std::vector<hk::HotkeyStatus>{hk::HotkeyStatus::NeedsPermission}));
  EXPECT_EQ(console.lines, (std::vector<std::pair<int, std::string>>{
                               {2, "[tolvik] could not watch the keyboard; the global gesture is off"}}));

  FakeTap headless;
  headless.has_display = false;
  headless.grants = {true};
  EXPECT_EQ(hk::first_status(headless), hk::HotkeyStatus::Unsupported);
  reports.clear();
  hk::run_watcher(headless, recogniser, hooks);
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(headless.checks, 0);
}

// spawn returns the first status to the caller and runs the watcher on a detached thread. The tap,
// recogniser and promise are static so they outlive it, and the gesture hook fulfils the promise
// from that thread.
TEST(KeyboardWatcher, SpawnGivesTheFirstStatusAndRunsOnItsOwnThread) {
  static FakeTap tap;  // outlives the detached thread
  tap.grants = {true};
  tap.events = {{KeyEvent::Kind::KeyDown, kCmd, true, false, false, 0ms}};
  static hk::Recogniser recogniser;
  static std::promise<std::thread::id> ran_on;
  const auto caller = std::this_thread::get_id();
  EXPECT_EQ(hk::spawn(tap, recogniser,
                      {[](hk::HotkeyStatus) {}, [](Gesture, std::uint32_t) { ran_on.set_value(std::this_thread::get_id()); },
                       [](std::chrono::milliseconds) {}}),
            hk::HotkeyStatus::Listening);
  EXPECT_NE(ran_on.get_future().get(), caller);
}

TEST(HotkeyStatusReport, StoresUnlessPoisonedAndAlwaysEmits) {
  hk::HotkeyState state(hk::HotkeyStatus::NeedsPermission);
  RecordedEvents events;
  hk::report_status(&state, events, hk::HotkeyStatus::Listening);
  EXPECT_EQ(hk::current_status(state), hk::HotkeyStatus::Listening);
  try {
    auto guard = state.status.lock();
    throw 1;
  } catch (int) {
  }
  hk::report_status(&state, events, hk::HotkeyStatus::NeedsPermission);
  EXPECT_EQ(*state.status.lock(), hk::HotkeyStatus::Listening) << "nothing stored under a poisoned lock";
  EXPECT_EQ(hk::current_status(state), hk::HotkeyStatus::Unsupported);
  hk::report_status(nullptr, events, hk::HotkeyStatus::Listening);
  EXPECT_EQ(events.payloads_of("tolvik://hotkey-status"),
            (std::vector<std::string>{"\"Listening\"", "\"NeedsPermission\"", "\"Listening\""}));
}

// A panel and background that write every step into one log.
struct GestureRig final : hk::GesturePanel, hk::Background {
  // Every step and every broadcast event is appended here, so one vector shows their order.
  std::vector<std::string> log;
  bool visible = false;
  std::optional<sel::Pid> front = 7;
  std::optional<std::string> fail;  // the step that fails: "visible", "hide", "show", "state"
  sel::EmittedSelections emitted;
  struct Events final : tolvik::commands::EventSink {
    std::vector<std::string>& log;
    explicit Events(std::vector<std::string>& l) : log(l) {}
    void emit_all(tolvik::model::events::Event e, const std::string& p) override {
      log.push_back("emit " + std::string(tolvik::model::events::name_of(e)) + " " + p);
    }
    void emit_to(const std::string&, tolvik::model::events::Event, const std::string&) override {}
  } events{log};

  // Logs the call, then fails it with the hand-over error text when fail names it; later steps
  // appear in the log only if the handler went on.
  std::expected<void, std::string> step(const std::string& name) {
    log.push_back(name);
    if (fail == name) return std::unexpected("the main thread did not answer");
    return {};
  }
  std::expected<bool, std::string> is_visible() override {
    if (auto s = step("visible"); !s) return std::unexpected(s.error());
    return visible;
  }
  std::expected<void, std::string> hide() override { return step("hide"); }
  std::expected<std::optional<sel::Pid>, std::string> note_frontmost_and_show() override {
    if (auto s = step("note+show"); !s) return std::unexpected(s.error());
    return front;
  }
  std::expected<hk::PanelState, std::string> state() override {
    if (auto s = step("state"); !s) return std::unexpected(s.error());
    // The frontmost pid is reported only while the panel is hidden.
    return hk::PanelState{visible, visible ? std::nullopt : front};
  }
  std::expected<void, std::string> show() override { return step("show"); }
  void start_grab(std::optional<sel::Pid> pid) override { log.push_back("grab " + std::to_string(pid.value_or(-1))); }
  void wait(std::chrono::milliseconds d) override { log.push_back("wait " + std::to_string(d.count())); }
  hk::GestureContext ctx() { return {*this, *this, emitted, events}; }
};

using Log = std::vector<std::string>;

// From hidden, the handler asks visibility, notes the front app and shows, emits capture-shown,
// then grabs with the noted pid 7. From shown, it hides and the sent-selection keys are cleared.
TEST(Gestures, CaptureShowsThenGrabsOrForgetsAndHides) {
  GestureRig shown;
  hk::on_capture_gesture(shown.ctx());
  EXPECT_EQ(shown.log, (Log{"visible", "note+show", "emit tolvik://capture-shown null", "grab 7"}));

  GestureRig hiding;
  hiding.visible = true;
  shown.emitted.keys.lock()->insert("x");
  hiding.emitted.keys.lock()->insert("x");
  hk::on_capture_gesture(hiding.ctx());
  EXPECT_EQ(hiding.log, (Log{"visible", "hide"}));
  EXPECT_TRUE(hiding.emitted.keys.lock()->empty());
}

// Voice toggles dictation before anything else. From hidden it then grabs with the pid read from
// state, waits 80 ms, shows and emits capture-shown; from shown it only toggles.
TEST(Gestures, VoiceTogglesDictationFirstThenBringsThePanelUp) {
  GestureRig hidden;
  hk::on_voice_gesture(hidden.ctx());
  EXPECT_EQ(hidden.log, (Log{"state", "emit tolvik://voice-toggle null", "grab 7", "wait 80", "show",
                             "emit tolvik://capture-shown null"}));
  GestureRig visible;
  visible.visible = true;
  hk::on_voice_gesture(visible.ctx());
  EXPECT_EQ(visible.log, (Log{"state", "emit tolvik://voice-toggle null"}));
}

// A failing step ends the handler there and writes exactly one stream-2 line: the prefix, the
// step's context and the failure text. In the voice case the toggle and the grab have already
// happened when show fails.
TEST(Gestures, FailuresAreOneConsoleLine) {
  struct Case {
    bool voice;
    bool visible;
    const char* fail;
    Log log;
    const char* line;
  };
  const Case cases[] = {
      {false, false, "visible", {"visible"}, "could not ask after the capture panel: "},
      {false, true, "hide", {"visible", "hide"}, "could not hide the capture panel: "},
      {false, false, "note+show", {"visible", "note+show"}, "could not show the capture panel: "},
      {true, false, "state", {"state"}, "could not read the capture panel state: "},
      {true, false, "show",
       {"state", "emit tolvik://voice-toggle null", "grab 7", "wait 80", "show"},
       "could not show the capture panel: "},
  };
  for (const auto& c : cases) {
    ConsoleLines console;
    GestureRig r;
    r.visible = c.visible;
    r.fail = c.fail;
    c.voice ? hk::on_voice_gesture(r.ctx()) : hk::on_capture_gesture(r.ctx());
    EXPECT_EQ(r.log, c.log) << c.fail;
    ASSERT_EQ(console.lines.size(), 1u) << c.fail;
    EXPECT_EQ(console.lines[0],
              std::make_pair(2, std::string("[tolvik] ") + c.line + "the main thread did not answer"));
  }
}

// HandedPanel runs each call as one hand-over on the given panel context and frontmost source, and
// 4242 is the time of the gesture's key. state gives the frontmost pid 42 only while hidden. A
// missing panel makes show fail, yet is_visible answers false, and a refused hand-over returns its
// text.
TEST(HandedPanel, StepsRunThroughTheHandOver) {
  cp::FakePanel panel;
  cp::FakeDisplays displays;
  cp::LastPlaced placed;
  sel::FakeFrontmost front;
  front.pid = 42;
  int handed = 0;
  bool refuse = false;
  hk::HandedPanel p(
      [&](const std::function<void()>& step) -> std::expected<void, std::string> {
        if (refuse) return std::unexpected("the main thread did not answer");
        ++handed;
        step();
        return {};
      },
      {panel, displays, placed}, front, 4242);

  EXPECT_EQ(p.is_visible(), false);
  EXPECT_EQ(p.state(), (hk::PanelState{false, 42}));
  auto noted = p.note_frontmost_and_show();
  ASSERT_TRUE(noted);
  EXPECT_EQ(*noted, 42);
  EXPECT_TRUE(panel.visible);
  EXPECT_EQ(p.state(), (hk::PanelState{true, std::nullopt}));
  EXPECT_TRUE(p.hide());
  EXPECT_FALSE(panel.visible);
  EXPECT_TRUE(p.show());
  EXPECT_EQ(handed, 6) << "each is one hand-over";
  EXPECT_EQ(panel.key_times, (std::vector<cp::EventTime>{4242, 4242}))
      << "both shows ask for the keyboard with the time of the gesture's key";

  panel.in_component = false;
  EXPECT_EQ(p.show().error(), "no capture panel: PanelNotFound");
  EXPECT_EQ(p.is_visible(), false) << "no panel counts as hidden";
  refuse = true;
  EXPECT_EQ(p.is_visible().error(), "the main thread did not answer");
}

}  // namespace

namespace {

// mark(t) covers t through t + 250 ms inclusive; before any mark, nothing is covered.
TEST(SynthesisedWindow, CoversOnlyTheSpanAfterAMark) {
  hk::SynthesisedWindow w;
  const auto t0 = std::chrono::steady_clock::time_point{} + 10s;
  EXPECT_FALSE(w.covers(t0));
  w.mark(t0);
  EXPECT_TRUE(w.covers(t0));
  EXPECT_TRUE(w.covers(t0 + 250ms));
  EXPECT_FALSE(w.covers(t0 + 251ms));
}

}  // namespace

namespace {

// One stream-1 line gives prompted=false and the granted answer, and settings open only when
// permission is still missing. An open failure becomes an io AppError with its text. A refused
// hand-over returns an internal AppError, with nothing printed and nothing opened.
TEST(PermissionRequest, PrintsBothAnswersAndOpensSettingsOnlyWhenStillMissing) {
  struct Case {
    bool granted;
    std::optional<std::string> open_failure;
    bool refuse_hand_over;
    int opens;
    std::vector<std::pair<int, std::string>> lines;
    std::optional<tolvik::shared::error::AppError> error;
  };
  using tolvik::shared::error::AppError;
  const Case cases[] = {
      {true, std::nullopt, false, 0, {{1, "[tolvik] input monitoring: prompted=false granted=true"}}, std::nullopt},
      {false, std::nullopt, false, 1, {{1, "[tolvik] input monitoring: prompted=false granted=false"}}, std::nullopt},
      {false, "No such file or directory", false, 1,
       {{1, "[tolvik] input monitoring: prompted=false granted=false"}}, AppError::io("No such file or directory")},
      {true, std::nullopt, true, 0, {}, AppError::internal("the main thread did not answer")},
  };
  for (const auto& c : cases) {
    ConsoleLines console;
    FakeTap tap;
    tap.grants = {c.granted};
    int opens = 0;
    auto result = hk::request_permission(
        tap,
        [&](const std::function<void()>& step) -> std::expected<void, std::string> {
          if (c.refuse_hand_over) return std::unexpected("the main thread did not answer");
          step();
          return {};
        },
        [&]() -> std::expected<void, std::string> {
          ++opens;
          if (c.open_failure) return std::unexpected(*c.open_failure);
          return {};
        });
    EXPECT_EQ(opens, c.opens);
    EXPECT_EQ(console.lines, c.lines);
    if (c.error) {
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error(), *c.error);
    } else {
      EXPECT_TRUE(result);
    }
  }
}

}  // namespace
