// How long the main window takes to switch to the Inbox, a project's list
// and Today with 5,000 records across 50 projects, in Debian's Chromium
// against the command driver. Each switch is timed in the page from the
// click on the sidebar link to the first frame painted with the new page's
// rows. Every switch starts from the archive (empty); the baseline is the
// switch from there to the bin (empty too), a page that derives no record
// list, measured in the same run.
//
//   node bench/list_pages_bench.mjs [--driver PATH] [--rounds N] [--smoke] [--pages DIR]
//
// The driver defaults to TOLVIK_CALL, else build/tools/tolvik-call. The
// target is a median under 150 ms for each list page.

import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { buildPages, callCore as call, callsSettled, chromium, chromiumOptions, commandLineOption, defaultDriver, median, selfTimes, smoke, startDriver } from './pageBench.mjs';

const args = process.argv.slice(2);
const option = commandLineOption;
const driver = defaultDriver(option('--driver', undefined));
const rounds = smoke ? 1 : Number(option('--rounds', '15'));
// Records in each of the 50 projects.
const perProject = smoke ? 4 : 100;
const targetMs = 150;
// --profile: readable names, and the functions that took the most time in one switch to each page.
const profile = args.includes('--profile');
if (!existsSync(driver)) {
  console.error(`no command driver at ${driver}; build it or pass --driver`);
  process.exit(1);
}

const scratch = mkdtempSync(join(tmpdir(), 'tolvik-list-bench-'));
let server = null;
let context = null;

const pad = (n) => String(n).padStart(2, '0');
const dayKey = (d) => `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;

// 5,000 records: 100 in each of 50 projects, a mix of tasks, notes and
// events spread over a year around today, nearly all past tasks done (one
// in twenty is left overdue), some timed, a few repeating; the last project's records go to the Inbox instead, so the
// Inbox has a list of its own.
async function seed(base) {
  const projects = [];
  for (let p = 0; p < 50; p++) projects.push(await call(base, 'create_project', { name: `项目 ${p + 1}`, folderId: null, now: '2026-01-01T08:00' }));
  const today = new Date();
  const jobs = [];
  for (let p = 0; p < 50; p++) {
    for (let r = 0; r < perProject; r++) {
      const n = p * perProject + r;
      const kind = n % 5 === 0 ? 'note' : n % 5 === 1 ? 'event' : 'todo';
      const day = new Date(today.getFullYear(), today.getMonth(), today.getDate() + ((n * 37) % 365) - 182);
      const at = n % 4 === 3 ? null : n % 2 === 0 ? `${dayKey(day)}T${pad(8 + (n % 10))}:${pad((n * 5) % 60)}` : dayKey(day);
      const eventAt = kind === 'event' && at === null ? dayKey(day) : at;
      jobs.push({
        item: {
          projectId: p === 49 ? null : projects[p],
          kind,
          title: `记录 ${n} 关于第 ${p + 1} 个项目`,
          body: n % 3 === 0 ? '一些正文，写了几句话。' : '',
          at: eventAt,
          duration: kind === 'event' && eventAt?.includes('T') ? 60 : null,
          rrule: n % 50 === 7 ? 'FREQ=WEEKLY' : null,
          reminder: null,
          ord: r,
        },
        now: '2026-01-01T08:00',
        // Nearly every task of the past is done; one in twenty is left overdue.
        done: kind === 'todo' && (dayKey(day) < dayKey(today) ? n % 20 !== 0 : n % 7 === 0),
      });
    }
  }
  // Eight at a time; the core serialises them anyway.
  for (let i = 0; i < jobs.length; i += 8) {
    await Promise.all(
      jobs.slice(i, i + 8).map(async ({ item, now, done }) => {
        const id = await call(base, 'create_item', { item, now });
        if (done) await call(base, 'save_item', { id, saveInput: { patch: { status: 'done' } }, now });
      }),
    );
  }
  return projects;
}

/** Milliseconds from a click on the link to the first painted frame where `ready` holds. */
function timeSwitch(page, href, readySelector) {
  return page.evaluate(
    ({ href, readySelector }) =>
      new Promise((done, fail) => {
        const link = document.querySelector(`nav a[href="${href}"]`);
        if (!link) return fail(new Error(`no link to ${href}`));
        const start = performance.now();
        link.click();
        const check = () => {
          if (document.querySelector(readySelector)) {
            // The frame after the one React committed into has been painted.
            requestAnimationFrame(() => setTimeout(() => done(performance.now() - start), 0));
          } else if (performance.now() - start > 10_000) {
            fail(new Error(`${href} did not show ${readySelector}`));
          } else {
            requestAnimationFrame(check);
          }
        };
        check();
      }),
    { href, readySelector },
  );
}

const p90 = (xs) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * 0.9))];

try {
  const pagesDir = join(scratch, 'pages');
  await buildPages(pagesDir, { minify: !profile });
  let base;
  ({ child: server, base } = await startDriver(driver, pagesDir, join(scratch, 'data')));
  const started = Date.now();
  const projects = await seed(base);
  console.log(`seeded ${50 * perProject} records in 50 projects in ${((Date.now() - started) / 1000).toFixed(1)} s`);

  context = await chromium.launchPersistentContext(join(scratch, 'profile'), { ...chromiumOptions, viewport: { width: 1280, height: 820 } });
  const page = await context.newPage();
  // Calls still under way, not counting the event stream.
  const settled = callsSettled(page);
  await page.goto(`${base}/today`);
  await page.waitForSelector('.today-line .record-row-box', { timeout: 30_000 });
  // Every list loaded once, as after a while in the window.
  await page.goto(`${base}/inbox`);
  await page.waitForSelector('.record-list .record-row-box', { timeout: 30_000 });

  const project = `/project/${projects[10]}`;
  const targets = [
    ['baseline: bin', '/trash', '.shelf-page h1'],
    ['Inbox', '/inbox', '.list-page .record-row-box'],
    ['project list', project, '.container-page .record-row-box'],
    ['Today', '/today', '.today-line .record-row-box'],
  ];
  const times = new Map(targets.map(([name]) => [name, []]));
  for (let round = 0; round < rounds; round++) {
    for (const [name, href, ready] of targets) {
      // Every switch starts from the archive, so none pays for taking down a long list first.
      await timeSwitch(page, '/archive', '.shelf-page h1');
      await settled();
      times.get(name).push(await timeSwitch(page, href, ready));
      // Let the loads the page started come back before the next switch.
      await settled();
    }
  }
  if (profile) {
    const cdp = await context.newCDPSession(page);
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
    for (const [name, href, ready] of targets) {
      await timeSwitch(page, '/archive', '.shelf-page h1');
      await settled();
      await cdp.send('Profiler.start');
      await timeSwitch(page, href, ready);
      const { profile: samples } = await cdp.send('Profiler.stop');
      await settled();
      console.log(`-- ${name}`);
      for (const row of selfTimes(samples)) console.log(`   ${row}`);
    }
  }
  const todayRows = await call(base, 'list_today', { today: dayKey(new Date()) });
  const inboxRows = await call(base, 'list_items', { projectId: null });
  console.log(`Today holds ${todayRows.length} records, the Inbox ${inboxRows.length}, a project ${perProject}`);
  const baseline = median(times.get('baseline: bin'));
  let failed = false;
  for (const [name, xs] of times) {
    const m = median(xs);
    const ratio = name.startsWith('baseline') ? '' : `  ${(m / baseline).toFixed(1)}x baseline`;
    const verdict = name.startsWith('baseline') ? '' : m < targetMs ? '  ok' : `  over ${targetMs} ms`;
    if (!name.startsWith('baseline') && m >= targetMs) failed = true;
    console.log(`${name.padEnd(26)} median ${m.toFixed(1).padStart(6)} ms  p90 ${p90(xs).toFixed(1).padStart(6)} ms${ratio}${verdict}`);
  }
  process.exitCode = failed && !smoke ? 2 : 0;
} finally {
  await context?.close();
  server?.kill();
  rmSync(scratch, { recursive: true, force: true });
}
