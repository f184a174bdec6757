// The main window's start with a large library, in Debian's Chromium against
// the command driver: from opening the page until Today's first rows are in
// the page and painted, and until the page has settled (every start call
// answered, no long task for a second). The library is the one
// app_bridge_bench.mjs seeds: records over 50 projects and the inbox, a third
// each of to-dos, notes and events, a quarter due today.
//
// Besides the totals each run splits the start at the one read of every
// record (`list_all_items`): when the page asks, when the answer has
// arrived, and the page's own work from then to the first rows; and gives
// the longest task of the page from that arrival to the first rows and
// overall.
//
//   node bench/start_large_bench.mjs [--driver PATH] [--sizes 10000,100000] [--runs N]
//                                    [--pages DIR] [--base DIR] [--profile] [--smoke]
//
// --pages serves pages built before instead of building the current ones;
// --base serves a second build beside them (the baseline), run for run in
// turn, so that both meet the same load of the machine; --profile prints,
// from one extra run of each build, the time spent in the page's named
// steps (inclusive), and the functions with the most time of their own
// (build the pages unminified to read the names); --inclusive adds the
// functions with the most time inclusive.
// The driver defaults to TOLVIK_CALL, else build/tools/tolvik-call.
// Target: at 100,000 records the page's work from the answer to the first
// rows at most 1 s.

import { existsSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { buildPages, chromium, chromiumOptions, commandLineOption, defaultDriver, median, seedLargeLibrary, selfTimes, smoke, startDriver, stopDriver } from './pageBench.mjs';

const args = process.argv.slice(2);
const option = commandLineOption;
const driver = defaultDriver(option('--driver', undefined));
const sizes = option('--sizes', smoke ? '1000' : '10000,100000').split(',').map(Number);
const runs = smoke ? 1 : Number(option('--runs', '3'));
const profiling = args.includes('--profile');
const ROW = '.record-row-box';
const targetPageMs = 1000;
if (!existsSync(driver)) {
  console.error(`no command driver at ${driver}; build it or pass --driver`);
  process.exit(1);
}

// Before the page's own scripts: notes when the first row enters the page
// and the frame after it is painted, and every long task.
const watchStart = (rowSelector) => {
  const start = { inPage: null, painted: null, longTasks: [] };
  window.tolvikStart = start;
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) start.longTasks.push({ at: e.startTime, ms: e.duration });
  }).observe({ type: 'longtask', buffered: true });
  const rows = new MutationObserver(() => {
    if (start.inPage !== null || !document.querySelector(rowSelector)) return;
    start.inPage = performance.now();
    rows.disconnect();
    requestAnimationFrame(() =>
      setTimeout(() => {
        start.painted = performance.now();
        // Marks the moment in a trace.
        console.timeStamp('tolvik first rows painted');
      }, 0),
    );
  });
  rows.observe(document, { childList: true, subtree: true });
};

// In the page, once its rows are painted: waits until every start call has
// answered and no long task has begun for a second; answers the figures.
const settleAndReport = async () => {
  const start = window.tolvikStart;
  const calls = () => performance.getEntriesByType('resource').filter((e) => e.name.includes('/call/'));
  const lastEnd = () => Math.max(0, ...start.longTasks.map((t) => t.at + t.ms), ...calls().map((e) => e.responseEnd));
  // Resource entries appear once a call has answered; a running call shows as a recent long task or a new entry.
  for (let seen = -1, quietSince = performance.now(); ; ) {
    await new Promise((r) => setTimeout(r, 100));
    const count = calls().length + start.longTasks.length;
    if (count !== seen) {
      seen = count;
      quietSince = performance.now();
    }
    if (performance.now() - quietSince >= 1000 && performance.now() - lastEnd() >= 1000) break;
  }
  const read = calls().find((e) => e.name.endsWith('/list_all_items'));
  if (!read) throw new Error('no list_all_items call');
  const answered = read.responseEnd;
  const longestIn = (from, to) => Math.max(0, ...start.longTasks.filter((t) => t.at + t.ms > from && t.at < to).map((t) => t.ms));
  return {
    asked: read.startTime,
    answered,
    inPage: start.inPage,
    painted: start.painted,
    settled: Math.max(start.painted, lastEnd()),
    longestToRows: longestIn(answered, start.painted),
    longest: longestIn(0, Infinity),
    calls: calls().map((e) => e.name.split('/').pop()),
  };
};

// The page's steps a profile sums up: the one read and its parse, the
// records made into the page's shapes, frozen and compared, the store's
// updates, the derivations of Today, the sidebar and the lists, and React.
const steps = [
  'splitItemsByKind',
  'freezeList',
  'freezeDeep',
  'keepUnchanged',
  'sameValue',
  'dispatch',
  'buildTodayList',
  'todayListOf',
  'todayCandidates',
  'inTimeOrder',
  'groupTodayByTime',
  'inActivePlace',
  'countOpenByProject',
  'inboxCount',
  'openListEntries',
  'mentionableEntries',
  'performWorkOnRoot',
  'commitRoot',
];

/** Inclusive ms per named step (a step inside itself counts once); every function's with `all`. */
function stepTimes(profile, all = false) {
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children ?? []) parent.set(c, n.id);
  const totals = new Map(steps.map((s) => [s, 0]));
  profile.samples.forEach((id, i) => {
    const ms = (profile.timeDeltas[i] ?? 0) / 1000;
    const seen = new Set();
    for (let at = id; at !== undefined; at = parent.get(at)) {
      const name = byId.get(at).callFrame.functionName;
      if ((all || totals.has(name)) && !seen.has(name)) {
        seen.add(name);
        totals.set(name, (totals.get(name) ?? 0) + ms);
      }
    }
  });
  return totals;
}

// What the renderer's main thread did from the answer's arrival until the
// first rows were painted, by trace event: the time of each kind of event
// less that of the events inside it, and the gaps between tasks.
function traceBreakdown(events) {
  const main = events.find((e) => e.ph === 'M' && e.name === 'thread_name' && e.args?.name === 'CrRendererMain' && events.some((x) => x.pid === e.pid && x.name === 'TimeStamp'));
  if (!main) return null;
  const own = events.filter((e) => e.pid === main.pid && e.tid === main.tid);
  const sent = events.find((e) => e.name === 'ResourceSendRequest' && e.args?.data?.url?.endsWith('/list_all_items'));
  const finish = sent && events.find((e) => e.name === 'ResourceFinish' && e.args?.data?.requestId === sent.args.data.requestId);
  const painted = own.find((e) => e.name === 'TimeStamp' && e.args?.data?.message === 'tolvik first rows painted');
  if (!finish || !painted) return null;
  const from = finish.ts;
  const to = painted.ts;
  const spans = own.filter((e) => e.ph === 'X' && e.dur > 0 && e.ts < to && e.ts + e.dur > from).sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const clip = (e) => Math.min(to, e.ts + e.dur) - Math.max(from, e.ts);
  const self = new Map();
  const stack = [];
  let busy = 0;
  for (const e of spans) {
    while (stack.length && stack.at(-1).ts + stack.at(-1).dur <= e.ts) stack.pop();
    const parent = stack.at(-1);
    if (parent) self.set(parent.name, (self.get(parent.name) ?? 0) - clip(e));
    else busy += clip(e);
    self.set(e.name, (self.get(e.name) ?? 0) + clip(e));
    stack.push(e);
  }
  const rows = [...self].filter(([, us]) => us > 2000).sort((a, b) => b[1] - a[1]);
  return { windowMs: (to - from) / 1000, idleMs: (to - from - busy) / 1000, rows: rows.map(([name, us]) => [name, us / 1000]) };
}

async function traceOnce(context, base) {
  const page = await context.newPage();
  page.setDefaultTimeout(600_000);
  await page.addInitScript(watchStart, ROW);
  const cdp = await context.newCDPSession(page);
  const events = [];
  cdp.on('Tracing.dataCollected', ({ value }) => events.push(...value));
  const complete = new Promise((r) => cdp.once('Tracing.tracingComplete', r));
  await cdp.send('Tracing.start', {
    categories: '-*,devtools.timeline,disabled-by-default-devtools.timeline,v8.execute,v8,blink,loading,toplevel,__metadata',
    transferMode: 'ReportEvents',
  });
  try {
    await page.goto(`${base}/`);
    await page.waitForFunction(() => window.tolvikStart?.painted !== null, null, { polling: 50 });
    await page.evaluate(settleAndReport);
    await cdp.send('Tracing.end');
    await complete;
    return traceBreakdown(events);
  } finally {
    await page.close();
  }
}

/** How long the page takes to parse the answer of the one read by itself (median of three). */
async function parseAlone(context, base) {
  const page = await context.newPage();
  try {
    await page.goto(`${base}/archive`);
    return await page.evaluate(async () => {
      const text = await (await fetch('/call/main/list_all_items', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: '{}' })).text();
      const times = [];
      for (let i = 0; i < 3; i++) {
        const start = performance.now();
        JSON.parse(text);
        times.push(performance.now() - start);
      }
      return { chars: text.length, ms: times.sort((a, b) => a - b)[1] };
    });
  } finally {
    await page.close();
  }
}

async function openOnce(context, base, { profile = false } = {}) {
  const page = await context.newPage();
  page.setDefaultTimeout(600_000);
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  await page.addInitScript(watchStart, ROW);
  const cdp = profile ? await context.newCDPSession(page) : null;
  if (cdp) {
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
    await cdp.send('Profiler.start');
  }
  try {
    await page.goto(`${base}/`);
    await page.waitForFunction(() => window.tolvikStart?.painted !== null, null, { polling: 50 });
    const figures = await page.evaluate(settleAndReport);
    if (problems.length) throw new Error(`page errors: ${problems.join('; ')}`);
    if (cdp) figures.profile = (await cdp.send('Profiler.stop')).profile;
    return figures;
  } finally {
    await page.close();
  }
}

const scratch = mkdtempSync(join(tmpdir(), 'tolvik-start-bench-'));
const servers = [];
let context = null;
const fmt = (ms) => `${ms.toFixed(0).padStart(6)} ms`;

try {
  const prebuilt = option('--pages', null);
  const pagesDir = prebuilt ?? join(scratch, 'pages');
  if (!prebuilt) await buildPages(pagesDir);
  const builds = [{ name: 'these pages', dir: pagesDir }];
  const baseDir = option('--base', null);
  if (baseDir) builds.push({ name: 'baseline', dir: baseDir });
  context = await chromium.launchPersistentContext(join(scratch, 'profile'), { ...chromiumOptions, viewport: { width: 1280, height: 820 } });
  let failed = false;
  for (const records of sizes) {
    const dataDir = join(scratch, `data-${records}`);
    mkdirSync(dataDir);
    // The driver creates and migrates the file; then the rows go in.
    await stopDriver((await startDriver(driver, pagesDir, dataDir)).child);
    seedLargeLibrary(join(dataDir, 'tolvik.db'), records);
    const results = new Map(builds.map((b) => [b.name, []]));
    const bases = new Map();
    for (const build of builds) {
      const server = await startDriver(driver, build.dir, dataDir);
      servers.push(server.child);
      bases.set(build.name, server.base);
    }
    // One warm-up open each: the first read of a fresh library pays for the file cache.
    for (const build of builds) await openOnce(context, bases.get(build.name));
    for (let run = 0; run < runs; run++) {
      for (const build of run % 2 === 0 ? builds : [...builds].reverse()) results.get(build.name).push(await openOnce(context, bases.get(build.name)));
    }
    console.log(`-- ${records} records, median of ${runs} opens`);
    for (const build of builds) {
      const rs = results.get(build.name);
      const m = (f) => median(rs.map(f));
      const pageMs = m((r) => r.painted - r.answered);
      const line = [
        `asked ${fmt(m((r) => r.asked))}`,
        `answer ${fmt(m((r) => r.answered))}`,
        `first rows in page ${fmt(m((r) => r.inPage))}`,
        `painted ${fmt(m((r) => r.painted))}`,
        `settled ${fmt(m((r) => r.settled))}`,
        `answer to rows ${fmt(pageMs)}`,
        `longest task to rows ${fmt(m((r) => r.longestToRows))}`,
        `longest task ${fmt(m((r) => r.longest))}`,
      ].join(' | ');
      console.log(`  ${build.name.padEnd(11)} ${line}`);
      if (build.name === 'these pages' && records >= 100000) {
        const ok = pageMs <= targetPageMs;
        if (!ok) failed = true;
        console.log(`  target: answer to rows <= ${targetPageMs} ms ${ok ? 'ok' : 'over'}`);
      }
    }
    console.log(`  calls at start: ${results.get('these pages')[0].calls.join(', ')}`);
    if (profiling) {
      for (const build of builds) {
        const { profile } = await openOnce(context, bases.get(build.name), { profile: true });
        console.log(`  ${build.name}, named steps (inclusive):`);
        for (const [name, ms] of stepTimes(profile)) if (ms > 0) console.log(`    ${ms.toFixed(1).padStart(8)} ms  ${name}`);
        if (args.includes('--inclusive')) {
          console.log(`  ${build.name}, most time inclusive:`);
          const rows = [...stepTimes(profile, true)].filter(([name]) => name).sort((a, b) => b[1] - a[1]);
          for (const [name, ms] of rows.slice(0, 60)) console.log(`    ${ms.toFixed(1).padStart(8)} ms  ${name}`);
        }
        console.log(`  ${build.name}, most time of their own:`);
        for (const row of selfTimes(profile, 20)) console.log(`    ${row}`);
        const parse = await parseAlone(context, bases.get(build.name));
        console.log(`  the answer alone (${(parse.chars / 1e6).toFixed(1)} M characters): JSON.parse ${parse.ms.toFixed(0)} ms`);
        const trace = await traceOnce(context, bases.get(build.name));
        if (!trace) {
          console.log(`  ${build.name}: the trace did not hold the answer and the painted rows`);
          continue;
        }
        console.log(`  ${build.name}, main thread from the answer to the painted rows (${trace.windowMs.toFixed(0)} ms, idle ${trace.idleMs.toFixed(0)} ms), by trace event, own time:`);
        for (const [name, ms] of trace.rows.slice(0, 20)) console.log(`    ${ms.toFixed(1).padStart(8)} ms  ${name}`);
      }
    }
    for (const child of servers.splice(0)) await stopDriver(child);
  }
  process.exitCode = failed && !smoke ? 2 : 0;
} finally {
  await context?.close();
  for (const child of servers) await stopDriver(child);
  rmSync(scratch, { recursive: true, force: true });
}
