// Opening the calendar in the application under Xvfb, with a library of ten
// records: in each launch, once the Today page has settled, a click on the
// sidebar's "Calendar", then the header's Week, Day, Year and Month, then
// Today and Calendar again. Each figure runs from the click to the first
// frame drawn after the view is in the page (a requestAnimationFrame, then a
// task after it); the sidebar's highlight is timed the same way. The
// window's first paint is the time from the application's launch (on an X
// server started before it) to the first frame with the Today page's rows.
//
//   node bench/calendar_open_bench.mjs [path/to/tolvik] [--base path/to/other/tolvik] [--profile]
//
// (defaults build/tolvik; RUNS=7 launches, medians; --smoke: one launch,
// targets not judged.) --base runs a second
// build launch for launch beside the first, alternating which goes first, so
// both see the same load. --profile splits each figure: the click to the
// view's first commit in the page, then the style and layout of the page
// forced right after it.
//
// Targets: the first calendar open <= 300 ms, every later view switch
// <= 150 ms, the first paint no later than the baseline's (within 10 %).
import { mkdtempSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { runAppScript } from './appBench.mjs';
import { callCore, commandLineOption, defaultDriver, median, repo, smoke, startDriver, stopDriver } from './pageBench.mjs';

const positional = process.argv.slice(2).filter((a, i, all) => !a.startsWith('--') && all[i - 1] !== '--base');
const app = resolve(positional[0] ?? process.env.TOLVIK_APP ?? join(repo, 'build/tolvik'));
const baseApp = commandLineOption('--base', null);
const profiling = process.argv.includes('--profile');
const driver = defaultDriver(process.env.TOLVIK_CALL);
const RUNS = smoke ? 1 : Number(process.env.RUNS ?? 7);
const scratch = mkdtempSync(join(tmpdir(), 'tolvik-calendar-open-'));

// The steps after Today has settled: what is clicked, and what shows it is done.
const steps = [
  { name: 'first calendar open', click: 'a.sidebar-link[href="/calendar"]', ready: '.month-view .month-row' },
  { name: 'week', click: 'button:is([aria-pressed])::Week', ready: '.week-view .time-grid' },
  { name: 'day', click: 'button:is([aria-pressed])::Day', ready: '.day-view .time-grid' },
  { name: 'year', click: 'button:is([aria-pressed])::Year', ready: '.year-grid' },
  { name: 'month', click: 'button:is([aria-pressed])::Month', ready: '.month-view .month-row' },
  { name: 'back to Today', click: 'a.sidebar-link[href="/today"]', ready: '.record-row-box' },
  { name: 'later calendar open', click: 'a.sidebar-link[href="/calendar"]', ready: '.month-view .month-row' },
];

const pageScript = `
  const painted = () => new Promise((done) => requestAnimationFrame(() => setTimeout(() => done(performance.now()), 0)));
  const quiet = async (ms) => {
    for (let since = performance.now(); performance.now() - since < ms; ) {
      const before = performance.now();
      await new Promise((r) => setTimeout(r, 50));
      if (performance.now() - before > 100) since = performance.now();
    }
  };
  const find = (spec) => {
    const [selector, text] = spec.split('::');
    return [...document.querySelectorAll(selector)].find((e) => text === undefined || e.textContent.trim() === text);
  };
  // Resolves once the selector matches, checked on every change of the page,
  // with the time then and the time a style and layout of the page took then.
  const appears = (selector) => new Promise((done) => {
    const found = () => {
      const at = performance.now();
      void document.body.offsetHeight;
      done({ at, layoutMs: performance.now() - at });
    };
    if (document.querySelector(selector)) return found();
    const observer = new MutationObserver(() => {
      if (document.querySelector(selector)) {
        observer.disconnect();
        found();
      }
    });
    observer.observe(document.body, { childList: true, subtree: true, attributes: true });
  });
  // --profile: the time spent inside the engine's layout reads and the
  // longest gap between frames while a step runs.
  const forced = { ms: 0, calls: 0 };
  if (${profiling}) {
    for (const [proto, name] of [[Element.prototype, 'clientHeight'], [Element.prototype, 'clientWidth'], [HTMLElement.prototype, 'offsetHeight'], [Element.prototype, 'scrollTop'], [Element.prototype, 'getBoundingClientRect']]) {
      const d = Object.getOwnPropertyDescriptor(proto, name);
      const timed = (f) => function (...args) { const t = performance.now(); try { return f.apply(this, args); } finally { forced.ms += performance.now() - t; forced.calls++; } };
      if (d.get) Object.defineProperty(proto, name, { ...d, get: timed(d.get) });
      else Object.defineProperty(proto, name, { ...d, value: timed(d.value) });
    }
  }
  await appears('.record-row-box');
  const firstRows = performance.timeOrigin + (await painted());
  await quiet(1500);
  const results = [];
  for (const step of ${JSON.stringify(steps)}) {
    const target = find(step.click);
    if (!target) throw new Error('nothing to click for ' + step.name);
    const link = step.click.startsWith('a.') ? target : null;
    const highlighted = link ? new Promise((done) => {
      const observer = new MutationObserver(() => {
        if (link.classList.contains('active')) { observer.disconnect(); done(performance.now()); }
      });
      observer.observe(link, { attributes: true });
    }) : null;
    let longestGap = 0;
    let framing = true;
    let lastFrame = performance.now();
    const onFrame = (t) => { longestGap = Math.max(longestGap, t - lastFrame); lastFrame = t; if (framing) requestAnimationFrame(onFrame); };
    requestAnimationFrame(onFrame);
    forced.ms = 0;
    forced.calls = 0;
    const start = performance.now();
    const shown = appears(step.ready);
    target.click();
    const inPage = await shown;
    const forcedMs = forced.ms;
    const drawn = await painted();
    framing = false;
    const highlight = highlighted ? await Promise.race([highlighted, Promise.resolve(null)]) : null;
    results.push({ name: step.name, ms: drawn - start, inPageMs: inPage.at - start, layoutMs: inPage.layoutMs, forcedMs, longestGapMs: longestGap, highlightMs: highlight === null ? null : highlight - start });
    await quiet(600);
  }
  return { firstRows, results };
`;

async function launch(binary, dataDir, script) {
  const { value, started } = await runAppScript(binary, dataDir, script);
  if (typeof value !== 'object' || value === null || !Array.isArray(value.results)) throw new Error(`page script: ${JSON.stringify(value)}`);
  return { ...value, firstPaintMs: Math.round(value.firstRows - started) };
}

async function seedTenRecords(dataDir) {
  const { child, base } = await startDriver(driver, join(repo, 'ui/dist'), dataDir);
  try {
    const pad = (n) => String(n).padStart(2, '0');
    const now = new Date();
    const day = (n) => {
      const d = new Date(now.getFullYear(), now.getMonth(), now.getDate() + n);
      return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
    };
    const project = await callCore(base, 'create_project', { name: '工作', folderId: null, now: '2026-08-01T09:00' });
    const records = [
      { kind: 'todo', title: '交周报', at: day(0) },
      { kind: 'todo', title: '买菜', at: `${day(0)}T18:00`, duration: 30 },
      { kind: 'event', title: '例会', at: `${day(1)}T10:00`, duration: 60, rrule: 'FREQ=WEEKLY' },
      { kind: 'event', title: '出差', at: day(3), duration: 2880 },
      { kind: 'todo', title: '续签合同', at: day(-2) },
      { kind: 'note', title: '读书笔记' },
      { kind: 'event', title: '看牙医', at: `${day(5)}T15:00`, duration: 45 },
      { kind: 'todo', title: '打电话', at: `${day(2)}T09:30` },
      { kind: 'note', title: '想法' },
      { kind: 'todo', title: '整理相册' },
    ];
    for (const [i, r] of records.entries()) {
      await callCore(base, 'create_item', { item: { projectId: i % 2 ? project : null, body: '', ord: i, ...r }, now: '2026-08-01T09:00' });
    }
  } finally {
    await stopDriver(child);
  }
}

try {
  const dataDir = join(scratch, 'data');
  mkdirSync(dataDir);
  await seedTenRecords(dataDir);
  const script = join(scratch, 'script.js');
  writeFileSync(script, pageScript);
  const builds = [{ name: 'this build', binary: app }];
  if (baseApp) builds.push({ name: 'baseline', binary: resolve(baseApp) });
  const runs = new Map(builds.map((b) => [b.name, []]));
  for (let run = 0; run < RUNS; run++) {
    for (const build of run % 2 === 0 ? builds : [...builds].reverse()) runs.get(build.name).push(await launch(build.binary, dataDir, script));
  }
  const figures = new Map();
  for (const build of builds) {
    const all = runs.get(build.name);
    const byStep = steps.map((s, i) => {
      const of = (key) => all.map((r) => r.results[i][key]);
      return { name: s.name, ms: of('ms'), inPage: of('inPageMs'), layout: of('layoutMs'), forced: of('forcedMs'), gap: of('longestGapMs'), highlight: of('highlightMs') };
    });
    const firstPaint = median(all.map((r) => r.firstPaintMs));
    figures.set(build.name, { byStep, firstPaint });
    console.log(`-- ${build.name} (${build.binary}), ${all.length} launches, medians`);
    console.log(`first paint      ${firstPaint} ms after launch (${all.map((r) => r.firstPaintMs).join(', ')})`);
    for (const s of byStep) {
      const highlight = s.highlight[0] === null ? '' : `, sidebar highlight ${median(s.highlight).toFixed(0)} ms`;
      const parts = profiling
        ? ` [in the page ${median(s.inPage).toFixed(0)} ms, of it layout reads ${median(s.forced).toFixed(0)} ms; then style and layout ${median(s.layout).toFixed(0)} ms; longest frame gap ${median(s.gap).toFixed(0)} ms]`
        : '';
      console.log(`${s.name.padEnd(20)} ${median(s.ms).toFixed(0).padStart(5)} ms (${s.ms.map((t) => t.toFixed(0)).join(', ')})${highlight}${parts}`);
    }
  }
  const ours = figures.get('this build');
  const first = median(ours.byStep[0].ms);
  const later = ours.byStep.slice(1).filter((s) => s.name !== 'back to Today').map((s) => median(s.ms));
  let failed = first > 300 || later.some((ms) => ms > 150);
  let paintVerdict = '';
  if (baseApp) {
    const theirs = figures.get('baseline').firstPaint;
    const ok = ours.firstPaint <= theirs * 1.1;
    failed ||= !ok;
    paintVerdict = `; first paint ${ours.firstPaint} ms against the baseline's ${theirs} ms ${ok ? 'ok' : 'later'}`;
  }
  console.log(`targets          first open ${first.toFixed(0)} ms (<= 300) ${first <= 300 ? 'ok' : 'over'}; later switches at most ${Math.max(...later).toFixed(0)} ms (<= 150) ${later.every((ms) => ms <= 150) ? 'ok' : 'over'}${paintVerdict}`);
  console.log('(the machine is shared: figures carry its load; the A/B pairs share it)');
  process.exitCode = failed && !smoke ? 2 : 0;
} finally {
  rmSync(scratch, { recursive: true, force: true });
}
