// Scrolling the long lists in the application (WebKitGTK, on an X server of
// its own, window 1280 x 820) beside the same pages in Debian's Chromium
// against the command driver, and beside a bare page of 5,000 plain rows in
// each engine, all in one run. For every library size, on Today and on the
// Inbox, the page's own requestAnimationFrame times give each frame's length:
//
//   open    from the click on the sidebar link (coming from the archive)
//           until the rows show, and 60 frames more;
//   wheel   40 px a frame, as a wheel turned steadily;
//   steps   one window every second frame;
//   page    page-sized steps (the view's height, as Page Down) eight frames
//           apart, each followed by frames until the view is drawn again
//           (at its top, middle and bottom a line of the list wherever the
//           list stands): the steps after which a frame showed a blank band;
//   300px   300 px a frame: the frames with a blank band.
//
// A scroll that meets the list's end turns back. The library is the start
// benchmarks' large one (pageBench.mjs), written straight into the database.
//
//   node bench/app_scroll_bench.mjs [path/to/tolvik] [path/to/tolvik-call]
//   (defaults build/tolvik and build/tools/tolvik-call; SIZES=1000,20000,100000,
//   FRAMES=120; --smoke: the smallest size, few frames, no targets;
//   --base PATH: another build of the application, measured right before this
//   one at every size; --shots DIR: a screenshot of the application's Inbox
//   scrolled to its middle at the largest size)
//
// Targets: wheel and steps median frame <= 20 ms and none over 50 ms; no frame
// over 50 ms while opening a view of 20,000 records or fewer; after a
// page-sized step, rows in the next frame.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { runAppScript } from './appBench.mjs';
import { buildPages, chromium, chromiumOptions, defaultDriver, median, repo, seedLargeLibrary, startDriver, stopDriver } from './pageBench.mjs';

const argv = process.argv.slice(2);
const valued = new Set(['--base', '--shots', '--pages']);
const positional = argv.filter((a, i) => !a.startsWith('--') && !valued.has(argv[i - 1]));
const smoke = argv.includes('--smoke');
const named = (name) => (argv.includes(name) ? argv[argv.indexOf(name) + 1] : null);
const baseApp = named('--base') === null ? null : resolve(named('--base'));
const shotsDir = named('--shots');
const app = resolve(positional[0] ?? process.env.TOLVIK_APP ?? join(repo, 'build/tolvik'));
const driver = defaultDriver(positional[1]);
const SIZES = smoke ? [1000] : (process.env.SIZES ?? '1000,20000,100000').split(',').map(Number);
const FRAMES = smoke ? 20 : Number(process.env.FRAMES ?? 120);
const target = { medianMs: 20, frameMs: 50, openUpTo: 20000 };
const views = [
  { name: 'Today', href: '/today' },
  { name: 'Inbox', href: '/inbox' },
];
const scratch = mkdtempSync(join(tmpdir(), 'tolvik-app-scroll-'));

// Run in the page, in either engine: the bench's helpers as `window.tolvikScroll`.
const pageHelpers = (frames) => {
  const nextFrame = () => new Promise((r) => requestAnimationFrame(r));
  const scroller = () => document.querySelector('.page-area');
  const rowSelector = '.record-row-box';
  // What a list draws in a line of its own: rows, and Today's time headings and now marker.
  const lineSelector = '.record-row-box, .today-heading, .today-marker';
  /**
   * Whether the scroller's view is drawn: at its top, middle and bottom,
   * wherever the list stands there, a line of the list.
   */
  const rowsInView = (el) => {
    const view = el.getBoundingClientRect();
    const list = el.querySelector('.record-list')?.getBoundingClientRect();
    if (!list) return false;
    const x = list.left + Math.min(list.width / 2, 200);
    return [view.top + 4, (view.top + view.bottom) / 2, view.bottom - 4]
      .filter((y) => y >= list.top && y < list.bottom)
      .every((y) => document.elementFromPoint(x, y)?.closest(lineSelector));
  };
  const stats = (gaps) => {
    const sorted = [...gaps].sort((a, b) => a - b);
    return {
      frames: gaps.length,
      median: sorted[Math.floor(sorted.length / 2)] ?? 0,
      over50: gaps.filter((g) => g > 50).length,
      worst: sorted[sorted.length - 1] ?? 0,
    };
  };
  /** Moves the scroller by `delta` (turning back at either end); the distance the caller should go on with. */
  const move = (el, delta) => {
    const end = el.scrollHeight - el.clientHeight;
    if (end <= 0) return delta;
    let next = el.scrollTop + delta;
    if (next > end || next < 0) {
      delta = -delta;
      next = el.scrollTop + delta;
    }
    el.scrollTop = Math.max(0, Math.min(end, next));
    return delta;
  };
  const settle = async () => {
    for (let i = 0; i < 10; i++) await nextFrame();
  };
  window.tolvikScroll = {
    /** Frame lengths from the click on the view's link until its rows show and `frames` frames more. */
    async open(href) {
      const link = document.querySelector(`nav a[href="${href}"]`);
      if (!link) throw new Error(`no link to ${href}`);
      const gaps = [];
      let last = await nextFrame();
      const start = performance.now();
      link.click();
      let shownAt = null;
      for (let after = 0; after < frames; ) {
        const t = await nextFrame();
        gaps.push(t - last);
        last = t;
        if (shownAt === null && document.querySelector(rowSelector)) shownAt = performance.now() - start;
        if (shownAt !== null) after++;
        if (performance.now() - start > 120_000) throw new Error(`${href} showed no rows`);
      }
      return { shownMs: shownAt, ...stats(gaps) };
    },
    /** `frames` frames, the scroller moved by `step(frame)` px before each. */
    async scroll(step, every = 1) {
      const el = scroller();
      el.scrollTop = 0;
      await settle();
      const gaps = [];
      let direction = 1;
      let last = await nextFrame();
      for (let f = 0; f < frames; f++) {
        if (f % every === 0) direction = Math.sign(move(el, direction * step(el)));
        const t = await nextFrame();
        gaps.push(t - last);
        last = t;
      }
      return stats(gaps);
    },
    /**
     * `count` steps of `step(el)` px; after each, frames until rows show.
     * `waitRows` false moves on every frame, counting the frames whose view
     * held no row.
     */
    async blank(step, count, waitRows) {
      const el = scroller();
      el.scrollTop = 0;
      await settle();
      let direction = 1;
      let blankFrames = 0;
      let blankSteps = 0;
      let longest = 0;
      for (let s = 0; s < count; s++) {
        direction = Math.sign(move(el, direction * step(el)));
        let none = 0;
        for (;;) {
          await nextFrame();
          if (rowsInView(el)) break;
          none++;
          if (!waitRows || none > 600) break;
        }
        blankFrames += none;
        if (none > 0) blankSteps++;
        longest = Math.max(longest, none);
        // Page Down pressed about seven times a second: the list has a few frames to draw ahead again.
        if (waitRows) for (let f = 0; f < 8; f++) await nextFrame();
      }
      return { steps: count, blankSteps, blankFrames, longest };
    },
    /** Replaces the page by a bare scroller of `count` plain rows, as tall as the list's rows. */
    bare(count) {
      document.head.querySelectorAll('style, link[rel="stylesheet"]').forEach((e) => e.remove());
      const rows = [];
      for (let i = 0; i < count; i++) rows.push(`<div class="record-row-box" style="height:34px;line-height:34px;border-bottom:1px solid #ddd">行 ${i + 1}：一条普通的记录</div>`);
      document.body.innerHTML = `<div class="page-area" style="height:100vh;overflow:auto;font:14px sans-serif">${rows.join('')}</div>`;
      document.body.style.margin = '0';
    },
  };
};

/** Every measurement of one library, run in the page; answers them as one object. */
const measureAll = async (viewList) => {
  const s = window.tolvikScroll;
  const out = {};
  for (const view of viewList) {
    const archive = document.querySelector('nav a[href="/archive"]');
    archive?.click();
    for (let i = 0; i < 20; i++) await new Promise((r) => requestAnimationFrame(r));
    const open = await s.open(view.href);
    const page = (el) => el.clientHeight;
    out[view.name] = {
      open,
      wheel: await s.scroll(() => 40),
      steps: await s.scroll(page, 2),
      page: await s.blank(page, 40, true),
      px300: await s.blank(() => 300, 225, false),
    };
  }
  return out;
};

const bareAll = async (rows) => {
  const s = window.tolvikScroll;
  s.bare(rows);
  for (let i = 0; i < 20; i++) await new Promise((r) => requestAnimationFrame(r));
  const page = (el) => el.clientHeight;
  return { wheel: await s.scroll(() => 40), steps: await s.scroll(page, 2) };
};

const readyRows = `
  await new Promise((done) => {
    const check = () => (document.querySelector('.record-row-box') ? done() : setTimeout(check, 20));
    check();
  });
  // Idle first: no timer late by more than 100 ms for two seconds.
  for (let quietSince = performance.now(); performance.now() - quietSince < 2000; ) {
    const before = performance.now();
    await new Promise((r) => setTimeout(r, 50));
    if (performance.now() - before > 150) quietSince = performance.now();
  }
`;

function appScript(name, body) {
  const file = join(scratch, `${name}.js`);
  writeFileSync(file, `(${pageHelpers})(${FRAMES});\n${body}`);
  return file;
}

async function inApp(build, dataDir) {
  const script = appScript('lists', `${readyRows}\nreturn JSON.stringify(await (${measureAll})(${JSON.stringify(views)}));`);
  return JSON.parse((await runAppScript(build, dataDir, script)).value);
}

/** The application's Inbox scrolled to its middle, as a screenshot in `file`. */
async function inboxShot(dataDir, file) {
  const script = appScript('shot', `${readyRows}
    document.querySelector('nav a[href="/inbox"]').click();
    const el = () => document.querySelector('.page-area');
    for (let i = 0; i < 600 && !document.querySelector('.list-page .record-row-box'); i++) await new Promise((r) => setTimeout(r, 50));
    el().scrollTop = (el().scrollHeight - el().clientHeight) / 2;
    for (let i = 0; i < 60; i++) await new Promise((r) => requestAnimationFrame(r));
    const middle = [...document.querySelectorAll('.list-page .card-title')].map((t) => t.textContent);
    return JSON.stringify({ scrollTop: el().scrollTop, scrollHeight: el().scrollHeight, first: middle[0], rows: middle.length });`);
  const { value } = await runAppScript(app, dataDir, script, {
    beforeStop: ({ display }) => {
      const shot = spawnSync('import', ['-display', display, '-window', 'root', '-crop', '1280x820+0+0', file]);
      if (shot.status !== 0) throw new Error(`import: ${shot.stderr}`);
    },
  });
  return JSON.parse(value);
}

async function bareInApp(build, dataDir) {
  const script = appScript('bare', `
    await new Promise((done) => { const check = () => (document.querySelector('nav') ? done() : setTimeout(check, 20)); check(); });
    return JSON.stringify(await (${bareAll})(5000));`);
  return JSON.parse((await runAppScript(build, dataDir, script)).value);
}

async function withChromium(run) {
  const context = await chromium.launchPersistentContext(join(scratch, `profile-${Date.now()}`), { ...chromiumOptions, viewport: { width: 1280, height: 820 } });
  try {
    const page = await context.newPage();
    page.setDefaultTimeout(600_000);
    return await run(page);
  } finally {
    await context.close();
  }
}

async function inChromium(pagesDir, dataDir) {
  const { child, base } = await startDriver(driver, pagesDir, dataDir);
  try {
    return await withChromium(async (page) => {
      await page.goto(`${base}/`);
      await page.evaluate(pageHelpers, FRAMES);
      await page.waitForSelector('.record-row-box', { state: 'attached' });
      await page.evaluate(`(async () => { ${readyRows} })()`);
      return page.evaluate(`(${measureAll})(${JSON.stringify(views)})`);
    });
  } finally {
    await stopDriver(child);
  }
}

function bareInChromium() {
  return withChromium(async (page) => {
    await page.setContent('<!doctype html><html><head></head><body></body></html>');
    await page.evaluate(pageHelpers, FRAMES);
    return page.evaluate(`(${bareAll})(5000)`);
  });
}

let failed = false;
const verdict = (ok) => {
  if (smoke) return '';
  if (!ok) failed = true;
  return ok ? ' ok' : ' over';
};
const frames = (s) => `median ${s.median.toFixed(1)} ms, ${s.over50} of ${s.frames} over 50 ms, worst ${s.worst.toFixed(0)} ms`;
const smooth = (s) => s.median <= target.medianMs && s.over50 === 0;
const blankText = (b, waited) =>
  waited
    ? `${b.blankSteps} of ${b.steps} steps showed a blank band for a frame or more (longest ${b.longest} frames)`
    : `${b.blankFrames} of ${b.steps} frames showed a blank band`;

try {
  const pagesDir = join(scratch, 'pages');
  await buildPages(pagesDir);
  {
    const dataDir = join(scratch, 'data-bare');
    mkdirSync(dataDir);
    const bare = [];
    if (baseApp) bare.push(['base build', await bareInApp(baseApp, dataDir)]);
    bare.push(['application', await bareInApp(app, dataDir)], ['Chromium', await bareInChromium()]);
    console.log('-- bare page, 5,000 plain rows');
    for (const [how, s] of bare) {
      console.log(`  ${how.padEnd(11)} wheel: ${frames(s.wheel)}; steps: ${frames(s.steps)}`);
    }
  }
  for (const records of SIZES) {
    const dataDir = join(scratch, `data-${records}`);
    mkdirSync(dataDir);
    // The driver creates and migrates the file; then the rows go in.
    await stopDriver((await startDriver(driver, pagesDir, dataDir)).child);
    seedLargeLibrary(join(dataDir, 'tolvik.db'), records);
    const runs = [];
    if (baseApp) runs.push(['base build', await inApp(baseApp, dataDir)]);
    runs.push(['application', await inApp(app, dataDir)], ['Chromium', await inChromium(pagesDir, dataDir)]);
    console.log(`-- ${records} records`);
    for (const view of views) {
      for (const [how, all] of runs) {
        const r = all[view.name];
        const mine = how === 'application';
        console.log(`  ${view.name} in ${how}`);
        console.log(`    open   rows after ${r.open.shownMs.toFixed(0)} ms; ${frames(r.open)}${mine && records <= target.openUpTo ? verdict(r.open.over50 === 0) : ''}`);
        console.log(`    wheel  ${frames(r.wheel)}${mine ? verdict(smooth(r.wheel)) : ''}`);
        console.log(`    steps  ${frames(r.steps)}${mine ? verdict(smooth(r.steps)) : ''}`);
        console.log(`    page   ${blankText(r.page, true)}${mine ? verdict(r.page.blankSteps === 0) : ''}`);
        console.log(`    300px  ${blankText(r.px300, false)}`);
      }
    }
    if (shotsDir && records === SIZES[SIZES.length - 1]) {
      mkdirSync(shotsDir, { recursive: true });
      const file = join(shotsDir, `inbox-${records}-middle.png`);
      const shown = await inboxShot(dataDir, file);
      console.log(`  screenshot ${file}: scrolled to ${shown.scrollTop.toFixed(0)} of ${shown.scrollHeight} px, ${shown.rows} rows drawn from ${shown.first}`);
    }
  }
  process.exitCode = failed && !smoke ? 2 : 0;
} finally {
  rmSync(scratch, { recursive: true, force: true });
}
