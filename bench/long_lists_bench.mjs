// One long list in the main window, in Debian's Chromium against the command
// driver: an Inbox of 5,000 and one of 20,000 open records, and Today with
// 5,000 records due today. For each library the page is timed from the click
// on the sidebar link until every row can be reached by scrolling (the
// scroller, put at its end, shows the list's last record), then while
// scrolling to the end in steps of one window, and (on the Inbox) while the
// "笔记" chip is turned on and off again. The longest frame of each phase
// comes from Chromium's long-animation-frame entries (frames under 50 ms
// report none). Each switch starts from the archive (empty); the switch from
// there to the bin (empty too) is the baseline, measured in the same run.
//
//   node bench/long_lists_bench.mjs [--driver PATH] [--rounds N] [--only NAME] [--pages DIR] [--smoke]
//
// --only runs the libraries whose name contains NAME (the largest only when
// NAME is its whole name); --pages serves pages
// built before (to compare two builds) instead of building the current ones;
// --shots DIR keeps a screenshot of each list scrolled to its middle;
// --profile prints the functions that took the most time of their own while
// opening and while scrolling, in the first round (build the pages with
// --pages from an unminified build to read the names).
// The driver defaults to TOLVIK_CALL, else build/tools/tolvik-call. Targets:
// every row reachable within 150 ms of the click, no frame over 50 ms while
// opening, scrolling or filtering, and a chip that answers within 100 ms.

import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { buildPages, callsSettled, chromium, chromiumOptions, commandLineOption, defaultDriver, median, selfTimes, smoke, startDriver, stopDriver } from './pageBench.mjs';

const args = process.argv.slice(2);
const option = commandLineOption;
const driver = defaultDriver(option('--driver', undefined));
const rounds = smoke ? 1 : Number(option('--rounds', '5'));
const only = option('--only', null);
const profiling = args.includes('--profile');
const target = { reachMs: 150, frameMs: 50, chipMs: 100 };
if (!existsSync(driver)) {
  console.error(`no command driver at ${driver}; build it or pass --driver`);
  process.exit(1);
}

const pad = (n) => String(n).padStart(2, '0');
const dayKey = (d) => `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
const todayKey = dayKey(new Date());
const nextYear = `${new Date().getFullYear() + 1}`;

/**
 * Writes `requests` into a fresh library through the driver's standard
 * input (one process, no HTTP); answers the values, failing on the first
 * answer that is not one.
 */
function seedThroughStdin(dataDir, requests) {
  return new Promise((done, fail) => {
    const child = spawn(driver, ['--data-dir', dataDir], { stdio: ['pipe', 'pipe', 'inherit'] });
    const lines = createInterface({ input: child.stdout });
    const values = [];
    let problem = null;
    lines.on('line', (line) => {
      // Start-up's console lines come first.
      if (!line.startsWith('{')) return;
      const answer = JSON.parse(line);
      if (!problem && !('ok' in answer)) problem = new Error(`seed request ${values.length + 1}: ${line}`);
      values.push(answer.ok);
    });
    child.once('error', fail);
    lines.once('close', () => {
      if (problem) fail(problem);
      else if (values.length !== requests.length) fail(new Error(`seeding ended after ${values.length} answers`));
      else done(values);
    });
    for (const request of requests) child.stdin.write(`${JSON.stringify({ window: 'main', ...request })}\n`);
    child.stdin.end();
  });
}

const kindOf = (n) => (n % 10 < 7 ? 'todo' : n % 10 < 9 ? 'note' : 'event');
const titleOf = (n) => `记录 ${n + 1}：${kindOf(n) === 'note' ? '想法' : kindOf(n) === 'event' ? '约会' : '要做的事'}`;

/**
 * `count` open records of one place, in `ord` order: seven in ten tasks, two
 * notes, one event; tasks and events fall on `day` at times spread over the
 * day, but every `plainEvery`-th task has no time: no date at all, or with
 * `plainDated` the day alone. With `elsewhere`, only the records for which
 * `onDay` holds fall on `day`, the others on `elsewhere`.
 */
function records(count, { projectId = null, day, plainEvery, plainDated = false, elsewhere = null, onDay = () => true }) {
  const out = [];
  for (let n = 0; n < count; n++) {
    const kind = kindOf(n);
    const date = elsewhere === null || onDay(n) ? day : elsewhere;
    const timed = `${date}T${pad(7 + (n % 14))}:${pad((n * 7) % 60)}`;
    const plain = kind === 'todo' && n % plainEvery === 0;
    const at = kind === 'note' ? null : plain ? (plainDated ? date : null) : timed;
    out.push({
      command: 'create_item',
      args: {
        item: {
          projectId,
          kind,
          title: titleOf(n),
          body: n % 3 === 0 ? '一些正文，写了几句话。' : '',
          at,
          duration: kind === 'event' ? 30 : null,
          rrule: null,
          reminder: null,
          ord: n,
        },
        now: '2026-01-01T08:00',
      },
    });
  }
  return out;
}

const onTodayOfMany = (n) => n % 16 < 5;
const lastOf = (count, holds) => {
  for (let n = count - 1; n >= 0; n--) if (holds(n)) return n;
  throw new Error('no record holds');
};

const libraries = [
  // Dated next year, so every event stays in the list whatever the clock says; the last row is the last record.
  { name: 'Inbox 5,000', href: '/inbox', seed: () => records(5000, { day: `${nextYear}-03-02`, plainEvery: 4 }), last: titleOf(4999), chip: true },
  { name: 'Inbox 20,000', href: '/inbox', seed: () => records(20000, { day: `${nextYear}-03-02`, plainEvery: 4 }), last: titleOf(19999), chip: true },
  // 6,250 records of one project on today: 5,000 tasks and events for Today, in some 420 time groups and a long
  // "Unscheduled" one of the tasks dated today without a time, whose last is the page's last row.
  {
    name: 'Today 5,000',
    href: '/today',
    seed: () => [{ command: 'create_project', args: { name: '大项目', folderId: null, now: '2026-01-01T08:00' } }],
    seedMore: (projectId) => records(6250, { projectId, day: todayKey, plainEvery: 2, plainDated: true }),
    last: titleOf(6246),
    chip: false,
  },
  // The start page of a large library: 100,000 records of one project, 25,000 of them due today (five in sixteen
  // tasks and events), the others next year. Run only when --only gives its whole name: seeding takes minutes.
  {
    name: 'Today 25,000 of 100,000',
    byName: true,
    href: '/today',
    seed: () => [{ command: 'create_project', args: { name: '大项目', folderId: null, now: '2026-01-01T08:00' } }],
    seedMore: (projectId) =>
      records(100000, { projectId, day: todayKey, plainEvery: 2, plainDated: true, elsewhere: `${nextYear}-03-02`, onDay: onTodayOfMany }),
    // The last record due today without a time: the last row of "Unscheduled".
    last: titleOf(lastOf(100000, (n) => onTodayOfMany(n) && kindOf(n) === 'todo' && n % 2 === 0)),
    chip: false,
  },
];

// Run in the page: all of it is timed there, against the page's own clock.
const pageHelpers = () => {
  const scroller = () => document.querySelector('.page-area');
  const frame = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
  /** Long animation frames from now on; `stop` answers the longest, 0 when none reached 50 ms. */
  const watchFrames = () => {
    let longest = 0;
    let worst = null;
    const note = (entry) => {
      if (entry.duration <= longest) return;
      longest = entry.duration;
      // Where the longest frame went: its scripts, and its style and layout after them.
      const layout = entry.styleAndLayoutStart ? entry.startTime + entry.duration - entry.styleAndLayoutStart : 0;
      const scripts = [...(entry.scripts ?? [])].sort((x, y) => y.duration - x.duration).slice(0, 4);
      worst = `${entry.duration.toFixed(0)} ms: style and layout ${layout.toFixed(0)} ms; ${scripts
        .map((x) => `${x.invoker || x.invokerType} ${x.duration.toFixed(0)} ms (forced layout ${x.forcedStyleAndLayoutDuration.toFixed(0)})`)
        .join('; ')}`;
    };
    const observer = new PerformanceObserver((list) => list.getEntries().forEach(note));
    observer.observe({ type: 'long-animation-frame' });
    return {
      stop: async () => {
        await frame();
        observer.takeRecords().forEach(note);
        observer.disconnect();
        window.tolvikBench.worstFrame = worst;
        return longest;
      },
    };
  };
  const lastTitleShown = (title) => [...document.querySelectorAll('.card-title')].some((t) => t.textContent === title);
  window.tolvikBench = {
    /** Click on the link; ms until the list's last record shows with the scroller at its end. */
    async open(href, readySelector, lastTitle) {
      const link = document.querySelector(`nav a[href="${href}"]`);
      if (!link) throw new Error(`no link to ${href}`);
      const frames = watchFrames();
      const start = performance.now();
      link.click();
      let reached = null;
      while (reached === null) {
        await new Promise((r) => requestAnimationFrame(r));
        if (performance.now() - start > 180_000) throw new Error(`${href}: ${lastTitle} never came into reach`);
        if (!lastTitle) {
          if (document.querySelector(readySelector)) reached = performance.now() - start;
          continue;
        }
        if (!document.querySelector(readySelector)) continue;
        const el = scroller();
        el.scrollTop = el.scrollHeight;
        if (lastTitleShown(lastTitle)) reached = performance.now() - start;
      }
      await frame();
      reached = Math.max(reached, 0);
      // Frames while the page settles after it shows its rows.
      await new Promise((r) => setTimeout(r, 300));
      return { ms: reached, longestFrame: await frames.stop() };
    },
    /** From the top to the end, one window a frame; the longest frame and whether the last record showed. */
    async scrollThrough(lastTitle) {
      const el = scroller();
      el.scrollTop = 0;
      await frame();
      const frames = watchFrames();
      const start = performance.now();
      let steps = 0;
      while (el.scrollTop + el.clientHeight < el.scrollHeight - 1 && steps < 100_000) {
        el.scrollTop += el.clientHeight;
        steps++;
        await new Promise((r) => requestAnimationFrame(r));
      }
      // The rows of the last window may be drawn a few frames after the scroll.
      for (let f = 0; f < 600 && !lastTitleShown(lastTitle); f++) await frame();
      const ms = performance.now() - start;
      return { ms, steps, reachedEnd: lastTitleShown(lastTitle), longestFrame: await frames.stop() };
    },
    /** Presses the kind chip; ms until the list shows only that kind, or all again. */
    async chip(label, onlyKind) {
      const button = [...document.querySelectorAll('[aria-label="只看哪几类"] button')].find((b) => b.textContent === label);
      if (!button) throw new Error(`no chip ${label}`);
      scroller().scrollTop = 0;
      await frame();
      const frames = watchFrames();
      const start = performance.now();
      button.click();
      const done = () => {
        const rows = document.querySelectorAll('.record-list .record-card').length;
        if (rows === 0) return false;
        const notes = document.querySelectorAll('.record-list .note-card').length;
        return onlyKind ? notes === rows : notes < rows;
      };
      while (!done()) {
        await new Promise((r) => requestAnimationFrame(r));
        if (performance.now() - start > 180_000) throw new Error(`chip ${label} never answered`);
      }
      await frame();
      const ms = performance.now() - start;
      await new Promise((r) => setTimeout(r, 200));
      return { ms, longestFrame: await frames.stop() };
    },
  };
};

const scratch = mkdtempSync(join(tmpdir(), 'tolvik-long-list-bench-'));
let server = null;
let context = null;
const fmt = (ms) => `${ms.toFixed(1).padStart(7)} ms`;
const verdict = (ok) => (ok ? 'ok' : 'over');

try {
  const prebuilt = option('--pages', null);
  const pagesDir = prebuilt ?? join(scratch, 'pages');
  if (!prebuilt) await buildPages(pagesDir);
  context = await chromium.launchPersistentContext(join(scratch, 'profile'), { ...chromiumOptions, viewport: { width: 1280, height: 820 } });
  let failed = false;
  for (const library of libraries) {
    const name = library.name.toLowerCase();
    if (library.byName ? only?.toLowerCase() !== name : only && !name.includes(only.toLowerCase())) continue;
    // The smoke run keeps the smallest library of each page.
    if (smoke && library.name === 'Inbox 20,000') continue;
    const dataDir = join(scratch, `data-${libraries.indexOf(library)}`);
    const started = Date.now();
    const seeded = library.seed();
    const [first] = await seedThroughStdin(dataDir, seeded);
    if (library.seedMore) {
      const more = library.seedMore(first);
      await seedThroughStdin(dataDir, more);
      seeded.push(...more);
    }
    const seconds = ((Date.now() - started) / 1000).toFixed(1);
    let base;
    ({ child: server, base } = await startDriver(driver, pagesDir, dataDir));
    const page = await context.newPage();
    // The old code takes seconds to draw a long list; a switch may have to wait for that.
    page.setDefaultTimeout(180_000);
    const problems = [];
    page.on('pageerror', (e) => problems.push(e.message));
    // Calls still under way, not counting the event stream.
    const settled = callsSettled(page);
    await page.goto(`${base}/archive`);
    await page.evaluate(pageHelpers);
    await page.waitForSelector('.shelf-page h1', { timeout: 60_000 });
    // Every list loaded once, as after a while in the window.
    await page.evaluate((href) => window.tolvikBench.open(href, '.record-row-box', null), library.href);
    await settled();

    const shown = await page.evaluate(() => document.querySelector('.record-list') !== null);
    if (!shown) throw new Error(`${library.name}: no list`);
    const lastTitle = library.last;
    const cdp = profiling ? await context.newCDPSession(page) : null;
    if (cdp) await cdp.send('Profiler.enable');
    /** Runs `phase`, printing its top self times in the first round when profiling. */
    const profiled = async (round, name, phase) => {
      if (!cdp || round > 0) return phase();
      await cdp.send('Profiler.start');
      const result = await phase();
      const { profile } = await cdp.send('Profiler.stop');
      console.log(`${library.name}, ${name}: longest frame ${await page.evaluate(() => window.tolvikBench.worstFrame)}`);
      console.log(`${library.name}, ${name}: most time of their own`);
      for (const row of selfTimes(profile, 15)) console.log(`   ${row}`);
      return result;
    };
    const results = { baseline: [], open: [], openFrame: [], scroll: [], scrollFrame: [], chipOn: [], chipOff: [], chipFrame: [] };
    for (let round = 0; round < rounds; round++) {
      await page.click('nav a[href="/archive"]');
      await page.waitForSelector('.shelf-page h1', { timeout: 180_000 });
      await settled();
      results.baseline.push((await page.evaluate(() => window.tolvikBench.open('/trash', '.shelf-page h1', null))).ms);
      await page.click('nav a[href="/archive"]');
      await page.waitForSelector('.shelf-page h1', { timeout: 180_000 });
      await settled();
      const open = await profiled(round, 'opening', () =>
        page.evaluate(({ href, lastTitle }) => window.tolvikBench.open(href, '.record-row-box', lastTitle), { href: library.href, lastTitle }),
      );
      results.open.push(open.ms);
      results.openFrame.push(open.longestFrame);
      await settled();
      const scroll = await profiled(round, 'scrolling', () => page.evaluate((t) => window.tolvikBench.scrollThrough(t), lastTitle));
      if (!scroll.reachedEnd) throw new Error(`${library.name}: scrolling to the end did not show ${lastTitle}`);
      results.scroll.push(scroll.ms);
      results.scrollFrame.push(scroll.longestFrame);
      if (library.chip) {
        const on = await page.evaluate(() => window.tolvikBench.chip('笔记', true));
        const off = await page.evaluate(() => window.tolvikBench.chip('笔记', false));
        results.chipOn.push(on.ms);
        results.chipOff.push(off.ms);
        results.chipFrame.push(Math.max(on.longestFrame, off.longestFrame));
      }
    }
    const shotsDir = option('--shots', null);
    if (shotsDir) {
      await page.evaluate(() => {
        const el = document.querySelector('.page-area');
        el.scrollTop = (el.scrollHeight - el.clientHeight) / 2;
      });
      await page.waitForTimeout(500);
      await page.screenshot({ path: join(shotsDir, `${library.name.replace(/[^A-Za-z0-9]+/g, '-')}middle.png`) });
    }
    if (library.href === '/today') {
      // Today draws only the groups in view: count them from what was seeded, by time of day, the untimed as one.
      const due = seeded.map((r) => r.args.item).filter((item) => item && item.kind !== 'note' && item.at?.startsWith(todayKey));
      const groups = new Set(due.map((item) => item.at.slice(11) || 'untimed')).size;
      console.log(`${library.name}: seeded in ${seconds} s, ${due.length} records due today in ${groups} time groups`);
    } else {
      console.log(`${library.name}: seeded in ${seconds} s`);
    }
    const max = (xs) => Math.max(...xs);
    const lines = [
      ['baseline: bin', median(results.baseline), null],
      ['click to every row', median(results.open), median(results.open) <= target.reachMs],
      ['longest frame, opening', max(results.openFrame), max(results.openFrame) <= target.frameMs],
      ['scroll to the end', median(results.scroll), null],
      ['longest frame, scrolling', max(results.scrollFrame), max(results.scrollFrame) <= target.frameMs],
    ];
    if (library.chip) {
      lines.push(
        ['chip 笔记 on', median(results.chipOn), median(results.chipOn) <= target.chipMs],
        ['chip 笔记 off', median(results.chipOff), median(results.chipOff) <= target.chipMs],
        ['longest frame, chip', max(results.chipFrame), max(results.chipFrame) <= target.frameMs],
      );
    }
    for (const [name, ms, ok] of lines) {
      if (ok === false) failed = true;
      console.log(`  ${name.padEnd(26)} ${fmt(ms)}${ok === null ? '' : `  ${verdict(ok)}`}`);
    }
    if (problems.length) throw new Error(`${library.name}: page errors: ${problems.join('; ')}`);
    await page.close();
    await stopDriver(server);
    server = null;
  }
  process.exitCode = failed && !smoke ? 2 : 0;
} finally {
  await context?.close();
  if (server) await stopDriver(server);
  rmSync(scratch, { recursive: true, force: true });
}
