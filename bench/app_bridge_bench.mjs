// Large libraries in the application beside the same pages in Chromium
// against the command driver, in one run:
//
//   1. one list_all_items of 10,000 records through the application's bridge
//      (window.__TOLVIK__.invoke, from the call to the parsed value) and over
//      the driver's HTTP in Chromium (fetch and parse), median of RUNS calls;
//      and, at every size, the bridge's own share of a large answer: from the
//      held answer's address to the parsed value, median of HELD_RUNS;
//   2. with 100,000 records: the time from the application's launch (on an X
//      server started before it) to the first rows of the start page (Today,
//      a quarter of the records due today), and the peak resident memory
//      (VmHWM in /proc) of the application, its web processes and the driver
//      after the calls above (HELD_RUNS=0 leaves the repeated large answers
//      out of the peaks); and, first, the application's and its main web
//      process's peaks with an empty library.
//
//   node bench/app_bridge_bench.mjs [path/to/tolvik] [path/to/tolvik-call]
//   (defaults build/tolvik and build/tools/tolvik-call; RUNS=7, HELD_RUNS=5, SIZES=10000,100000;
//   --smoke: 1,000 records and one call of each; --pages DIR serves pages built before)
//
// Targets: bridge <= 1.5x HTTP; first rows <= 3 s; application <= 2x the
// driver's peak; main web process <= 1.5 GB.
import { mkdtempSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { mb, peakOf, runAppScript } from './appBench.mjs';
import { buildPages, chromium, chromiumOptions, defaultDriver, median, repo, seedLargeLibrary, smoke, startDriver, stopDriver } from './pageBench.mjs';

const app = resolve(process.argv[2] ?? process.env.TOLVIK_APP ?? join(repo, 'build/tolvik'));
const driver = defaultDriver(process.argv[3]);
const RUNS = smoke ? 1 : Number(process.env.RUNS ?? 7);
const HELD_RUNS = smoke ? 1 : Number(process.env.HELD_RUNS ?? 5);
const SIZES = smoke ? [1000] : (process.env.SIZES ?? '10000,100000').split(',').map(Number);
const scratch = mkdtempSync(join(tmpdir(), 'tolvik-app-bench-'));
const ROW = '.record-row-box';

// ---- the application ------------------------------------------------------

// Resolves to the epoch millisecond the first rows were in the page, after
// one frame; then waits until the page has been idle for two seconds (no
// timer late by more than 100 ms); then times RUNS calls when asked, and
// heldCalls calls whose command has answered already: the channel is handed
// the envelope of the held answer beforehand, so only the bridge's fetch,
// decoding and parse are timed.
const pageScript = (calls, heldCalls, ready = ROW) => `
  const firstRows = await new Promise((done) => {
    const check = () => (document.querySelector(${JSON.stringify(ready)}) ? done(performance.timeOrigin + performance.now()) : setTimeout(check, 5));
    check();
  });
  const rows = document.querySelectorAll(${JSON.stringify(ROW)}).length;
  for (let quietSince = performance.now(); performance.now() - quietSince < 2000; ) {
    const before = performance.now();
    await new Promise((r) => setTimeout(r, 50));
    if (performance.now() - before > 150) quietSince = performance.now();
  }
  const settled = performance.timeOrigin + performance.now();
  const times = [];
  for (let i = 0; i < ${calls}; i++) {
    const start = performance.now();
    const items = await window.__TOLVIK__.invoke('list_all_items', {});
    times.push({ ms: performance.now() - start, records: items.length });
  }
  const channel = window.webkit.messageHandlers.tolvik;
  const forward = channel.postMessage.bind(channel);
  const held = [];
  for (let i = 0; i < ${heldCalls}; i++) {
    const envelope = await forward(JSON.stringify({ kind: 'invoke', cmd: 'list_all_items', args: '{}' }));
    if (!('held' in JSON.parse(envelope))) throw new Error('the answer was not held');
    channel.postMessage = () => Promise.resolve(envelope);
    try {
      const start = performance.now();
      const items = await window.__TOLVIK__.invoke('list_all_items', {});
      held.push({ ms: performance.now() - start, records: items.length });
    } finally {
      channel.postMessage = forward;
    }
  }
  return { firstRows, settled, rows, times, held };
`;

async function runApp(dataDir, calls, heldCalls, ready = ROW) {
  const script = join(scratch, `script-${calls}-${heldCalls}.js`);
  writeFileSync(script, pageScript(calls, heldCalls, ready));
  const { value, started, peaks } = await runAppScript(app, dataDir, script);
  return { ...value, firstRowsMs: Math.round(value.firstRows - started), peaks };
}

// ---- the driver in Chromium -----------------------------------------------

async function runChromium(pagesDir, dataDir, calls) {
  const { child, base } = await startDriver(driver, pagesDir, dataDir);
  const context = await chromium.launchPersistentContext(join(scratch, `profile-${Date.now()}`), {
    ...chromiumOptions,
    viewport: { width: 1280, height: 820 },
  });
  try {
    const page = await context.newPage();
    const started = Date.now();
    await page.goto(`${base}/`);
    await page.waitForSelector(ROW, { timeout: 600_000, state: 'attached' });
    const firstRowsMs = Date.now() - started;
    await page.evaluate(async () => {
      for (let quietSince = performance.now(); performance.now() - quietSince < 2000; ) {
        const before = performance.now();
        await new Promise((r) => setTimeout(r, 50));
        if (performance.now() - before > 150) quietSince = performance.now();
      }
    });
    const times = await page.evaluate(async (calls) => {
      const times = [];
      for (let i = 0; i < calls; i++) {
        const start = performance.now();
        const response = await fetch('/call/main/list_all_items', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: '{}' });
        const answer = await response.json();
        times.push({ ms: performance.now() - start, records: answer.ok.length });
      }
      return times;
    }, calls);
    return { firstRowsMs, times, peaks: { driver: peakOf(child.pid) } };
  } finally {
    await context.close();
    await stopDriver(child);
  }
}

try {
  const pagesDir = join(scratch, 'pages');
  await buildPages(pagesDir);
  let failed = false;
  const verdict = (ok) => {
    if (!ok) failed = true;
    return ok ? 'ok' : 'over';
  };
  {
    // What the application and its web processes hold with no records: the
    // toolkit's and the engine's own share of the peaks below.
    const dataDir = join(scratch, 'data-empty');
    mkdirSync(dataDir);
    const empty = await runApp(dataDir, 0, 0, 'nav[aria-label="Main navigation"]');
    console.log(`-- an empty library`);
    console.log(`peak memory      application ${mb(empty.peaks.app)}, main web process ${mb(empty.peaks.web[0] ?? 0)}`);
  }
  for (const records of SIZES) {
    const dataDir = join(scratch, `data-${records}`);
    mkdirSync(dataDir);
    // The driver creates and migrates the file; then the rows go in.
    await stopDriver((await startDriver(driver, pagesDir, dataDir)).child);
    seedLargeLibrary(join(dataDir, 'tolvik.db'), records);
    const calls = records <= 10000 ? RUNS : 1;
    const inApp = await runApp(dataDir, calls, HELD_RUNS);
    const inChromium = await runChromium(pagesDir, dataDir, calls);
    const bridge = median(inApp.times.map((t) => t.ms));
    const http = median(inChromium.times.map((t) => t.ms));
    console.log(`-- ${records} records (${inApp.times[0].records} listed)`);
    console.log(`list_all_items   bridge ${bridge.toFixed(0)} ms, HTTP in Chromium ${http.toFixed(0)} ms: ${(bridge / http).toFixed(2)}x (target <= 1.5) ${verdict(bridge <= 1.5 * http)}`);
    if (inApp.held.length > 0) {
      const ms = inApp.held.map((t) => t.ms);
      console.log(`held answer      fetch and parse in the bridge ${median(ms).toFixed(0)} ms (median of ${ms.length}; ${ms.map((t) => t.toFixed(0)).join(', ')})`);
    }
    console.log(`first rows       application ${inApp.firstRowsMs} ms after launch (settled after ${(inApp.settled - inApp.firstRows + inApp.firstRowsMs).toFixed(0)} ms), Chromium ${inChromium.firstRowsMs} ms after the page was opened`);
    const driverPeak = inChromium.peaks.driver;
    const mainWeb = inApp.peaks.web[0] ?? 0;
    console.log(
      `peak memory      application ${mb(inApp.peaks.app)} (${(inApp.peaks.app / driverPeak).toFixed(2)}x the driver, target <= 2), ` +
        `main web process ${mb(mainWeb)} (target <= 1.5 GB), other web processes ${inApp.peaks.web.slice(1).map(mb).join(', ') || 'none'}, ` +
        `network process ${inApp.peaks.network.map(mb).join(', ') || 'none'}, driver ${mb(driverPeak)}`,
    );
    if (records >= 100000) {
      console.log(`targets          first rows <= 3 s ${verdict(inApp.firstRowsMs <= 3000)}; application <= 2x driver ${verdict(inApp.peaks.app <= 2 * driverPeak)}; main web process <= 1.5 GB ${verdict(mainWeb <= 1.5 * 1024 ** 3)}`);
    }
  }
  process.exitCode = failed && !smoke ? 2 : 0;
} finally {
  rmSync(scratch, { recursive: true, force: true });
}
