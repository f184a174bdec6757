// What a body edit costs the page once it is committed, with a large
// library, in Debian's Chromium against the command driver: a note in the
// Inbox is opened, one character typed at the end of its body, and the
// editor left (the commit). Timed in the page from the commit until the page
// has settled (every call the commit made answered, and no long task for a
// second), with the longest task and the sum of the long tasks in that
// stretch, and the calls the commit made. The stored body is read back: it
// must hold every typed character.
//
// The library is the one the start benchmarks seed (start_large_bench.mjs):
// records over 50 projects and the inbox, a third each of to-dos, notes and
// events.
//
//   node bench/body_commit_bench.mjs [--driver PATH] [--sizes 100000] [--runs N]
//                                    [--pages DIR] [--base DIR] [--smoke]
//
// --pages serves pages built before instead of building the current ones;
// --base serves a second build beside them (the baseline), run for run in
// turn, so that both meet the same load of the machine.
// The driver defaults to TOLVIK_CALL, else build/tools/tolvik-call.

import { existsSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { buildPages, callCore, chromium, chromiumOptions, commandLineOption, defaultDriver, median, seedLargeLibrary, smoke, startDriver, stopDriver } from './pageBench.mjs';

const option = commandLineOption;
const driver = defaultDriver(option('--driver', undefined));
const sizes = option('--sizes', smoke ? '1000' : '100000').split(',').map(Number);
const runs = smoke ? 1 : Number(option('--runs', '3'));
if (!existsSync(driver)) {
  console.error(`no command driver at ${driver}; build it or pass --driver`);
  process.exit(1);
}

// The first note of the Inbox: record 10 (in the inbox when i % 5 is 0, a note when i % 3 is 1).
const noteIndex = 10;
const noteId = `itm_${String(noteIndex).padStart(32, '0')}`;
const toggleName = `Show details for note 记录 ${noteIndex} 的标题`;

// Before the page's own scripts: every long task.
const watchTasks = () => {
  const watch = { longTasks: [] };
  window.tolvikWatch = watch;
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) watch.longTasks.push({ at: e.startTime, ms: e.duration });
  }).observe({ type: 'longtask', buffered: true });
};

// In the page: the calls answered and the long tasks begun since `from`, and the latest end among them.
const activitySince = (from) => {
  const calls = performance.getEntriesByType('resource').filter((e) => e.name.includes('/call/') && e.startTime >= from);
  const tasks = window.tolvikWatch.longTasks.filter((t) => t.at + t.ms > from);
  const lastEnd = Math.max(from, ...calls.map((e) => e.responseEnd), ...tasks.map((t) => t.at + t.ms));
  return {
    seen: calls.length + tasks.length,
    lastEnd,
    sinceEnd: performance.now() - lastEnd,
    calls: calls.map((e) => e.name.split('/').pop()),
    longest: Math.max(0, ...tasks.map((t) => t.ms)),
    blocked: tasks.reduce((sum, t) => sum + t.ms, 0),
  };
};

/** Waits until no call of the page is under way and nothing happened in it for a second since `from`. */
async function settled(page, pending, from) {
  for (let seen = -1, quietSince = Date.now(); ; ) {
    await new Promise((r) => setTimeout(r, 100));
    const now = await page.evaluate(activitySince, from);
    if (now.seen !== seen || pending() > 0) {
      seen = now.seen;
      quietSince = Date.now();
    }
    if (Date.now() - quietSince >= 1000 && now.sinceEnd >= 1000) return now;
  }
}

async function commitOnce(context, base, typed) {
  const page = await context.newPage();
  page.setDefaultTimeout(600_000);
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  let running = 0;
  const counted = (request) => request.url().includes('/call/');
  page.on('request', (r) => counted(r) && running++);
  page.on('requestfinished', (r) => counted(r) && running--);
  page.on('requestfailed', (r) => counted(r) && running--);
  await page.addInitScript(watchTasks);
  try {
    await page.goto(`${base}/inbox`);
    const toggle = page.getByRole('button', { name: toggleName, exact: true });
    await toggle.waitFor();
    await settled(page, () => running, 0);
    await toggle.click();
    const editor = page.locator('.ProseMirror');
    await editor.waitFor();
    await editor.click();
    await page.keyboard.press('Control+End');
    await page.keyboard.type(typed);
    const from = await editor.evaluate((element) => {
      const at = performance.now();
      element.blur();
      return at;
    });
    const after = await settled(page, () => running, from);
    if (problems.length) throw new Error(`page errors: ${problems.join('; ')}`);
    return { settled: after.lastEnd - from, longest: after.longest, blocked: after.blocked, calls: after.calls };
  } finally {
    await page.close();
  }
}

const scratch = mkdtempSync(join(tmpdir(), 'tolvik-body-commit-bench-'));
const servers = [];
let context = null;
const fmt = (ms) => `${ms.toFixed(0).padStart(6)} ms`;
let failed = false;

try {
  const prebuilt = option('--pages', null);
  const pagesDir = prebuilt ?? join(scratch, 'pages');
  if (!prebuilt) await buildPages(pagesDir);
  const builds = [{ name: 'these pages', dir: pagesDir }];
  const baseDir = option('--base', null);
  if (baseDir) builds.push({ name: 'baseline', dir: baseDir });
  context = await chromium.launchPersistentContext(join(scratch, 'profile'), { ...chromiumOptions, viewport: { width: 1280, height: 820 } });
  for (const records of sizes) {
    const dataDir = join(scratch, `data-${records}`);
    mkdirSync(dataDir);
    // The driver creates and migrates the file; then the rows go in.
    await stopDriver((await startDriver(driver, pagesDir, dataDir)).child);
    seedLargeLibrary(join(dataDir, 'tolvik.db'), records);
    const bases = new Map();
    for (const build of builds) {
      const server = await startDriver(driver, build.dir, dataDir);
      servers.push(server.child);
      bases.set(build.name, server.base);
    }
    const results = new Map(builds.map((b) => [b.name, []]));
    let typed = '';
    let key = 0;
    const commit = async (build) => {
      const character = String.fromCharCode(97 + (key++ % 26));
      const figures = await commitOnce(context, bases.get(build.name), character);
      typed += character;
      return figures;
    };
    // One warm-up commit each: the first read of a fresh library pays for the file cache.
    for (const build of builds) await commit(build);
    for (let run = 0; run < runs; run++) {
      for (const build of run % 2 === 0 ? builds : [...builds].reverse()) results.get(build.name).push(await commit(build));
    }
    const body = (await callCore(bases.get(builds[0].name), 'get_item', { id: noteId })).body;
    if (!body.endsWith(typed)) {
      failed = true;
      console.error(`the stored body does not end with the typed "${typed}": ${JSON.stringify(body.slice(-40))}`);
    }
    console.log(`-- ${records} records, a body commit, median of ${runs}`);
    for (const build of builds) {
      const rs = results.get(build.name);
      const m = (f) => median(rs.map(f));
      console.log(
        `  ${build.name.padEnd(11)} commit to settled ${fmt(m((r) => r.settled))} | longest task ${fmt(m((r) => r.longest))} | long tasks in all ${fmt(m((r) => r.blocked))} | calls: ${rs[0].calls.join(', ')}`,
      );
    }
    for (const child of servers.splice(0)) await stopDriver(child);
  }
} finally {
  await context?.close();
  for (const child of servers) await stopDriver(child);
  rmSync(scratch, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
