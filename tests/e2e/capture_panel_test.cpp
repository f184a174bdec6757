// The capture panel's window in the real application on a private X display
// with openbox, the main window behind it: when the panel shrinks while
// shown, the part of the main window it uncovered is drawn again; the peek
// over the pill form grows the window upward, with the pills left under the
// resting pointer, and stays until the pointer leaves pills and peek.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "e2e/e2e_support.hpp"

namespace tolvik::testing {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// What every capture-page script below starts with.
const std::string kPrelude = R"(
  const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
  const until = async (test, limit = 60000) => {
    for (let waited = 0; !test() && waited < limit; waited += 50) await sleep(50);
    return test();
  };
  const frames = () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done())));
  const box = (el) => {
    if (!el) return null;
    const r = el.getBoundingClientRect();
    return {x: r.left, y: r.top, width: r.width, height: r.height};
  };
  // The window holds the whole page: the shell has applied its last resize.
  const fitted = () => {
    const root = document.querySelector('.capture-root')?.getBoundingClientRect();
    return !!root && Math.abs(root.width - innerWidth) <= 1 && Math.abs(root.height - innerHeight) <= 1;
  };
  const seen = window.__e2e;
)";

// Listens for the panel's shows, the pointer's moves and every opening and
// closing of the peek, then answers at once.
const std::string kReady = R"(
  const seen = window.__e2e = {shown: 0, moves: [], peek: []};
  await window.__TOLVIK__.listen('tolvik://capture-shown', () => { seen.shown += 1; });
  document.addEventListener('pointermove', (e) => seen.moves.push([e.clientX, e.clientY]));
  let open = false;
  new MutationObserver(() => {
    const now = document.querySelector('.receipt-peek') !== null;
    if (now !== open) seen.peek.push(open = now);
  }).observe(document.body, {childList: true, subtree: true});
  return {ready: true};
)";

// Once the panel is shown: a scenario's receipt waits as a confirm card;
// answers with the card's confirm button once the window holds the card.
const std::string kCard = kPrelude + R"(
  await until(() => seen.shown > 0);
  const controls = {delayMs: 100, failNext: false, inboxTimeoutMs: 0, pillDismissMs: 0, highlightMs: 0,
                    previewCount: 0, undoExpired: false, reducedMotion: false};
  await window.__TOLVIK__.emit('tolvik://agent-lab-scenario', {scenarioId: 'tag-create', autoEnabled: false, controls});
  const send = () => document.querySelector('button.composer-send');
  await until(() => document.querySelector('textarea.composer-text')?.value !== '' && send() && !send().disabled);
  send().click();
  const confirm = () => [...document.querySelectorAll('.receipt-confirm button')].find((b) => b.textContent.trim() === '确认');
  await until(() => confirm() && fitted());
  await frames();
  return {confirm: box(confirm()) ?? document.body.innerText, height: innerHeight};
)";

// After the person pressed it: the receipt is carried out and the capsule
// folds to its pill; answers with the pill once the window holds it.
const std::string kPill = kPrelude + R"(
  const pill = () => document.querySelector('section.capsule-pill .receipt-pills .status-pill');
  await until(() => pill() && !document.querySelector('.receipt-confirm') && fitted());
  await frames();
  seen.grownFrom = innerHeight;
  return {pill: box(pill()) ?? document.body.innerText, height: innerHeight};
)";

// After the pointer came to rest on the pill: the peek opens and the window
// grows to hold it. Marks the pointer's moves so far.
const std::string kPeeked = kPrelude + R"(
  await until(() => document.querySelector('.receipt-peek') && fitted() && innerHeight > seen.grownFrom);
  await frames();
  seen.mark = String(seen.moves[seen.moves.length - 1]);
  return {peek: box(document.querySelector('.receipt-peek')), height: innerHeight, log: seen.peek};
)";

// After the person moved the pointer again (to another place than the last
// one the page saw): what lies under it, and whether the peek is still open.
const std::string kAfterMove = kPrelude + R"(
  const last = () => String(seen.moves[seen.moves.length - 1]);
  await until(() => last() !== seen.mark);
  await frames();
  await frames();
  const [x, y] = seen.moves[seen.moves.length - 1];
  const at = document.elementFromPoint(x, y);
  seen.mark = last();
  return {
    under: at?.closest('.receipt-peek') ? 'peek' : at?.closest('.receipt-pills') ? 'pills' : String(at?.className ?? null),
    peek: box(document.querySelector('.receipt-peek')),
    log: seen.peek,
  };
)";

// After the pointer left the panel: the peek closes and the window is the
// pill's again.
const std::string kClosed = kPrelude + R"(
  await until(() => !document.querySelector('.receipt-peek') && fitted());
  await frames();
  return {height: innerHeight, log: seen.peek};
)";

// The window's geometry once it has the given height and has stayed put for
// 300 ms; the last one seen after a minute.
Geometry settled_at_height(const std::string& window, int height) {
  return settled_geometry_of(window, [height](const Geometry& g) { return g.height == height; });
}

// A part of the screen as a PNG file.
void shoot(const std::filesystem::path& file, int x, int y, int width, int height) {
  run_process({"/usr/bin/import", "-window", "root", "-crop",
               std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(x) + "+" +
                   std::to_string(y),
               "+repage", file.string()});
}

// How many pixels of two pictures of one size differ by more than a few per
// cent; -1 when they cannot be compared.
long differing_pixels(const std::filesystem::path& a, const std::filesystem::path& b) {
  auto r = run_process({"/usr/bin/compare", "-metric", "AE", "-fuzz", "4%", a.string(), b.string(), "null:"});
  if (r.exit_code != 0 && r.exit_code != 1) return -1;
  return std::atol(r.err.c_str());
}

void move_pointer(int x, int y) { run_process({"/usr/bin/xdotool", "mousemove", std::to_string(x), std::to_string(y)}); }

TEST(CapturePanel, AShrinkRedrawsWhatItUncoversAndThePeekOverThePillFormStays) {
  auto display = start_display();
  ASSERT_TRUE(display);
  TempDir dir;
  const char* shots = std::getenv("TOLVIK_E2E_SHOTS");
  std::vector<std::string> argv{built_program("tolvik")};
  int n = 0;
  for (const std::string* script : {&kReady, &kCard, &kPill, &kPeeked, &kAfterMove, &kAfterMove, &kClosed}) {
    auto file = dir / ("script-" + std::to_string(n++) + ".js");
    std::ofstream(file) << *script;
    argv.insert(argv.end(), {"--debug-capture-script", file.string()});
  }
  setenv("TOLVIK_DATA_DIR", (dir / "data").c_str(), 1);
  Spawned app(argv);

  ASSERT_EQ(capture_page_ready(app), "");
  const std::string main_window = find_window("Tolvik");
  ASSERT_FALSE(main_window.empty()) << "no main window";

  // The main window over the whole screen, so the panel always lies over it;
  // the screen as it is once the main window has drawn itself.
  run_process({"/usr/bin/xdotool", "windowmove", main_window, "0", "0", "windowsize", main_window, "1920", "1200"});
  move_pointer(5, 600);
  const auto before = dir / "before.png";
  {
    const auto again = dir / "again.png";
    bool still = false;
    for (const auto deadline = std::chrono::steady_clock::now() + 60s;
         !still && std::chrono::steady_clock::now() < deadline;) {
      shoot(before, 0, 0, 1920, 1200);
      std::this_thread::sleep_for(500ms);
      shoot(again, 0, 0, 1920, 1200);
      still = differing_pixels(before, again) == 0;
    }
    ASSERT_TRUE(still) << "the main window did not settle within a minute";
  }

  move_pointer(960, 300);
  run_process({"/usr/bin/xdotool", "key", "--delay", "120", "Control_L", "Control_L"});
  const std::string panel = find_window("Tolvik 捕获");
  ASSERT_FALSE(panel.empty()) << "a double tap of Control did not bring the panel up within a minute";

  // A receipt's card: the panel at its largest.
  json card = page_script_answer(app);
  ASSERT_TRUE(card["confirm"].is_object()) << card.dump();
  const Geometry large = settled_at_height(panel, card["height"].get<int>());
  ASSERT_EQ(large.height, card["height"].get<int>());
  const auto covered = dir / "covered.png";
  shoot(covered, 0, 0, 1920, 1200);
  const int confirm_x = large.x + static_cast<int>(card["confirm"]["x"].get<double>() + card["confirm"]["width"].get<double>() / 2);
  const int confirm_y = large.y + static_cast<int>(card["confirm"]["y"].get<double>() + card["confirm"]["height"].get<double>() / 2);
  move_pointer(confirm_x, confirm_y);
  run_process({"/usr/bin/xdotool", "click", "1"});

  // Carried out, it folds to a pill: the panel shrinks while shown.
  json pill = page_script_answer(app);
  ASSERT_TRUE(pill["pill"].is_object()) << pill.dump();
  const Geometry small = settled_at_height(panel, pill["height"].get<int>());
  ASSERT_EQ(small.height, pill["height"].get<int>());
  ASSERT_LT(small.height + 60, large.height) << "the card did not make the panel tall enough to test";
  // What the card covered and the pill does not: a strip above the pill.
  const int strip_x = large.x + 20, strip_y = large.y + 10;
  const int strip_w = large.width - 40, strip_h = small.y - large.y - 20;
  const std::string strip = std::to_string(strip_w) + "x" + std::to_string(strip_h) + "+" + std::to_string(strip_x) +
                            "+" + std::to_string(strip_y);
  for (const auto* whole : {&before, &covered}) {
    run_process({"/usr/bin/convert", whole->string(), "-crop", strip, "+repage", whole->string() + ".strip.png"});
  }
  const auto strip_before = before.string() + ".strip.png";
  EXPECT_GT(differing_pixels(strip_before, covered.string() + ".strip.png"), 0) << "the card did not cover the strip";
  // The pointer out of the way, where the panel never was.
  move_pointer(5, 600);
  const auto now = dir / "now.png";
  long differing = -1;
  for (const auto deadline = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < deadline;) {
    shoot(now, strip_x, strip_y, strip_w, strip_h);
    differing = differing_pixels(strip_before, now);
    if (differing == 0) break;
    std::this_thread::sleep_for(200ms);
  }
  EXPECT_EQ(differing, 0) << "the main window under what the panel uncovered was not drawn again";
  if (shots) shoot(std::filesystem::path(shots) / "panel-shrunk.png", 0, 0, 1920, 1200);

  // The pointer comes to rest on the pill: the window grows upward to hold
  // the peek, the pill stays under the pointer.
  move_pointer(small.x + static_cast<int>(pill["pill"]["x"].get<double>() + pill["pill"]["width"].get<double>() / 2),
               small.y + static_cast<int>(pill["pill"]["y"].get<double>() + pill["pill"]["height"].get<double>() / 2));
  json peeked = page_script_answer(app);
  ASSERT_TRUE(peeked["peek"].is_object()) << peeked.dump();
  EXPECT_EQ(peeked["log"], json::array({true}));
  const Geometry grown = settled_at_height(panel, peeked["height"].get<int>());
  EXPECT_EQ(grown.y + grown.height, small.y + small.height) << "the window grows upward from its bottom edge";
  EXPECT_NEAR(grown.x + grown.width / 2.0, small.x + small.width / 2.0, 1.0) << "and about its centre";
  if (shots) shoot(std::filesystem::path(shots) / "peek-over-pill.png", 0, 0, 1920, 1200);

  // A small move on the pill: it is still under the pointer, the peek stays.
  run_process({"/usr/bin/xdotool", "mousemove_relative", "--", "3", "1"});
  json rested = page_script_answer(app);
  EXPECT_EQ(rested["under"], "pills") << rested.dump();
  EXPECT_EQ(rested["log"], json::array({true})) << rested.dump();

  // Up onto the peek: it stays.
  ASSERT_TRUE(rested["peek"].is_object()) << rested.dump();
  move_pointer(grown.x + static_cast<int>(rested["peek"]["x"].get<double>() + rested["peek"]["width"].get<double>() / 2),
               grown.y + static_cast<int>(rested["peek"]["y"].get<double>() + rested["peek"]["height"].get<double>() / 2));
  json on_peek = page_script_answer(app);
  EXPECT_EQ(on_peek["under"], "peek") << on_peek.dump();
  EXPECT_EQ(on_peek["log"], json::array({true})) << on_peek.dump();

  // Away from the panel: the peek closes and the window is the pill's again.
  move_pointer(200, 200);
  json closed = page_script_answer(app);
  EXPECT_EQ(closed["log"], json::array({true, false})) << closed.dump();
  EXPECT_EQ(closed["height"], small.height);

  EXPECT_TRUE(quit_with_ctrl_q(app, main_window)) << "Ctrl+Q did not end the application cleanly";
}

}  // namespace
}  // namespace tolvik::testing
