// How long a record's body takes to open in its card's editor, and what one
// keystroke in it costs, in Debian's Chromium against the command driver.
// Three notes in the Inbox: an ordinary body of a few KB, and two bodies of
// 1 MB, one a single paragraph of 20,000 lines, the other 20,000 paragraphs.
// Opening is timed in the page from the click on the row to the first frame
// painted with the editor showing the body's first line; a keystroke from
// the key press to the next painted frame, typed at the start of the body. After typing, the card
// is left and the stored body is read back: it must be the seeded one with
// the typed characters, nothing lost.
//
//   node bench/body_editor_bench.mjs [--driver PATH] [--rounds N] [--keys N] [--profile] [--smoke] [--pages DIR]
//
// --profile: readable names, and the functions that took the most time in
// the first opening of each body and in its keystrokes.
//
// The driver defaults to TOLVIK_CALL, else build/tools/tolvik-call. Targets:
// a 1 MB body opens in at most 1 s and a keystroke costs at most 50 ms; the
// ordinary body opens as fast as before.

import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { buildPages, callCore as call, chromium, chromiumOptions, commandLineOption, defaultDriver, median, selfTimes, smoke, startDriver, stopDriver } from './pageBench.mjs';

const args = process.argv.slice(2);
const option = commandLineOption;
const driver = defaultDriver(option('--driver', undefined));
const rounds = smoke ? 1 : Number(option('--rounds', '5'));
const keys = smoke ? 2 : Number(option('--keys', '10'));
// Lines of the two large bodies.
const longLines = smoke ? 200 : 20_000;
const openTargetMs = 1000;
const keyTargetMs = 50;
const profile = args.includes('--profile');
if (!existsSync(driver)) {
  console.error(`no command driver at ${driver}; build it or pass --driver`);
  process.exit(1);
}

const lines = (n, make) => Array.from({ length: n }, (_, i) => make(i));
const line = (i) => `第 ${i + 1} 行：填满正文的文字 words ${i % 97} 更多`;
const bodies = [
  { title: '普通正文', body: ['这周的事情', '# 周报', lines(30, line).join('\n'), lines(8, (i) => `- ${line(i)}`).join('\n'), lines(30, line).join('\n')].join('\n\n') },
  { title: '一段两万行', body: lines(longLines, line).join('\n') },
  { title: '两万段', body: lines(longLines, line).join('\n\n') },
];
const firstLineOf = (body) => body.slice(0, body.indexOf('\n'));

/** Milliseconds from the click on the row's details button to the painted frame showing the body's first line. */
function timeOpen(page, title, firstLine) {
  return page.evaluate(
    ({ title, firstLine }) =>
      new Promise((done, fail) => {
        const name = `Show details for note ${title}`;
        // The folded row's toggle is named by its aria-label; its text is the bare title.
        const button = [...document.querySelectorAll('button.card-toggle')].find((b) => b.getAttribute('aria-label') === name);
        if (!button) return fail(new Error(`no row for ${title}`));
        const start = performance.now();
        button.click();
        const check = () => {
          const editor = document.querySelector('.ProseMirror');
          if (editor && (editor.firstElementChild?.textContent ?? '').startsWith(firstLine)) {
            requestAnimationFrame(() => setTimeout(() => done(performance.now() - start), 0));
          } else if (performance.now() - start > 60_000) {
            fail(new Error(`${title} did not open`));
          } else {
            requestAnimationFrame(check);
          }
        };
        check();
      }),
    { title, firstLine },
  );
}

const nextFrame = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0))));

const scratch = mkdtempSync(join(tmpdir(), 'tolvik-body-bench-'));
let server = null;
let context = null;
let failed = false;
try {
  const pagesDir = join(scratch, 'pages');
  await buildPages(pagesDir, { minify: !profile });
  let base;
  ({ child: server, base } = await startDriver(driver, pagesDir, join(scratch, 'data')));
  for (const [ord, b] of bodies.entries()) {
    b.id = await call(base, 'create_item', { item: { projectId: null, kind: 'note', title: b.title, body: b.body, ord }, now: '2026-01-01T08:00' });
  }
  context = await chromium.launchPersistentContext(join(scratch, 'profile'), { ...chromiumOptions, viewport: { width: 1280, height: 820 } });
  const page = await context.newPage();
  const cdp = profile ? await context.newCDPSession(page) : null;
  if (cdp) {
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
  }
  /** Runs `work`, and with --profile prints where its time went. */
  const profiled = async (label, work) => {
    if (!cdp) return work();
    await cdp.send('Profiler.start');
    const result = await work();
    const { profile: samples } = await cdp.send('Profiler.stop');
    console.log(`-- ${label}`);
    for (const row of selfTimes(samples)) console.log(`   ${row}`);
    return result;
  };

  console.log(`body                      size     open median   keystroke median   keystroke max`);
  for (const b of bodies) {
    const opens = [];
    const strokes = [];
    let typed = '';
    for (let round = 0; round < rounds; round++) {
      await page.goto(`${base}/inbox`);
      await page.getByRole('button', { name: `Show details for note ${b.title}`, exact: true }).waitFor({ timeout: 30_000 });
      opens.push(await (round === 0 ? profiled(`${b.title}: opening`, () => timeOpen(page, b.title, firstLineOf(b.body))) : timeOpen(page, b.title, firstLineOf(b.body))));
      if (round > 0) continue;
      // Typed at the very start of the body, then the editor is left so the body is saved.
      await page.locator('.ProseMirror').first().focus();
      await page.keyboard.press('Control+Home');
      await nextFrame(page);
      await profiled(`${b.title}: ${keys} keystrokes`, async () => {
        for (let k = 0; k < keys; k++) {
          const key = String.fromCharCode(97 + (k % 26));
          const start = Date.now();
          await page.keyboard.press(key);
          await nextFrame(page);
          strokes.push(Date.now() - start);
          typed += key;
        }
      });
      await page.evaluate(() => (document.activeElement instanceof HTMLElement ? document.activeElement.blur() : undefined));
      const expected = typed + b.body;
      for (let i = 0; i < 300 && (await call(base, 'get_item', { id: b.id })).body !== expected; i++) await new Promise((r) => setTimeout(r, 100));
      const stored = (await call(base, 'get_item', { id: b.id })).body;
      if (stored !== expected) {
        failed = true;
        console.error(`${b.title}: the stored body is not "${typed}" and the seeded one (${stored.length} characters, expected ${expected.length})`);
      }
      b.body = expected;
    }
    const size = `${(Buffer.byteLength(b.body) / 1024).toFixed(0)} KB`;
    console.log(
      `${b.title.padEnd(20)} ${size.padStart(9)} ${`${median(opens).toFixed(0)} ms`.padStart(14)} ${`${median(strokes).toFixed(0)} ms`.padStart(18)} ${`${Math.max(...strokes).toFixed(0)} ms`.padStart(15)}`,
    );
    if (Buffer.byteLength(b.body) > 500_000 && (median(opens) > openTargetMs || median(strokes) > keyTargetMs)) failed = true;
  }
  console.log(`targets: a 1 MB body opens in ≤ ${openTargetMs} ms, a keystroke ≤ ${keyTargetMs} ms`);
} finally {
  await context?.close();
  if (server) await stopDriver(server);
  rmSync(scratch, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
