// How fast the calendar's month view draws a full database, and how fast a
// drag over it follows the pointer, in Debian's Chromium against the real
// core. Each figure is reported beside the same measurement over an empty
// database, as a ratio.
//
//   node bench/calendar_month_bench.mjs [path/to/tolvik-call] [--smoke] [--pages DIR]
//
// The driver defaults to TOLVIK_CALL, else build/tools/tolvik-call. Targets:
// the month view renders in under 100 ms with 300 repeating and 2,000 single
// records; a drag's preview update fits in one frame (16.7 ms at 60 Hz). Each
// figure is the script, rendering and layout of one change, without the wait
// for the next frame.

import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { buildPages, callCore, chromium, chromiumOptions, defaultDriver, median, smoke, startDriver } from './pageBench.mjs';

const driver = defaultDriver(process.argv[2]);
const repeats = smoke ? 10 : 300;
const singles = smoke ? 50 : 2000;
const runs = smoke ? 1 : 15;
// BENCH_PROFILE=1 prints where the page spends its time in the full run.
const profiling = process.env.BENCH_PROFILE === '1';
// Records fall around today, which the month view opens on.
const today = new Date();
const dayFromToday = (n) => new Date(today.getFullYear(), today.getMonth(), today.getDate() + n);

const pad = (n) => String(n).padStart(2, '0');
const keyOf = (d) => `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;

async function seed(base) {
  const call = (command, args) => callCore(base, command, args);
  const rules = ['FREQ=DAILY', 'FREQ=WEEKLY', 'FREQ=WEEKLY;INTERVAL=2', 'FREQ=MONTHLY', 'FREQ=DAILY;INTERVAL=3'];
  for (let i = 0; i < repeats; i++) {
    const start = dayFromToday(-100 + (i % 90));
    const timed = i % 3 !== 0;
    const at = timed ? `${keyOf(start)}T${pad(7 + (i % 12))}:${pad((i * 15) % 60)}` : keyOf(start);
    await call('create_item', {
      item: { projectId: null, kind: i % 2 ? 'event' : 'todo', title: `重复 ${i}`, body: '', at, duration: timed ? 30 + (i % 4) * 15 : null, rrule: rules[i % rules.length], ord: i },
      now: '2026-08-01T09:00',
    });
  }
  for (let i = 0; i < singles; i++) {
    const day = dayFromToday(-60 + (i % 120));
    const kind = i % 5;
    const at = kind === 0 ? keyOf(day) : `${keyOf(day)}T${pad(i % 24)}:${pad((i * 7) % 60)}`;
    const duration = kind === 0 ? 1440 * (1 + (i % 3)) : kind === 1 ? null : 15 * (1 + (i % 8));
    await call('create_item', {
      item: { projectId: null, kind: i % 2 ? 'event' : 'todo', title: `记录 ${i}`, body: '', at, duration, ord: repeats + i },
      now: '2026-08-01T09:00',
    });
  }
}

const p95 = (xs) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * 0.95))];

/** Page-side timings: a view switch into the month, a month step, and drag moves. */
async function measure(context, base) {
  const page = await context.newPage();
  await page.setViewportSize({ width: 1280, height: 860 });
  await page.goto(`${base}/calendar`);
  await page.locator('.month-row').first().waitFor();
  // Let the lists load before measuring.
  await page.waitForFunction(() => document.querySelectorAll('[data-item-key]').length > 0 || performance.now() > 8000);
  const cdp = profiling ? await context.newCDPSession(page) : null;
  if (cdp) {
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.start');
  }
  const figures = await page.evaluate(async (count) => {
    const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
    // After the microtasks that React renders in, before the next frame.
    const settled = () =>
      new Promise((r) => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => r();
        channel.port2.postMessage(0);
      });
    // Script, rendering, effects and layout of one change; the wait for the
    // next frame is not counted.
    const timeTo = async (act) => {
      await frame();
      const t0 = performance.now();
      act();
      await settled();
      void document.body.offsetHeight;
      return performance.now() - t0;
    };
    const button = (name) => [...document.querySelectorAll('button')].find((b) => b.textContent === name);
    const monthSwitch = [];
    const monthStep = [];
    for (let i = 0; i < count; i++) {
      button('Year').click();
      await frame();
      monthSwitch.push(await timeTo(() => button('Month').click()));
      monthStep.push(await timeTo(() => button(i % 2 ? 'Previous' : 'Next').click()));
    }
    if (count % 2) button('Previous').click();
    await frame();

    // A drag of the first bar or chip in view across the cells of its row and the next.
    const dragMoves = [];
    const item = document.querySelector('.month-row [data-item-key]');
    const cells = [...document.querySelectorAll('.month-cell')].slice(14, 28);
    if (item && cells.length) {
      const at = (el) => {
        const r = el.getBoundingClientRect();
        return { clientX: r.left + r.width / 2, clientY: r.top + r.height - 8 };
      };
      const start = at(item);
      item.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true, button: 0, ...start }));
      document.dispatchEvent(new PointerEvent('pointermove', { bubbles: true, clientX: start.clientX + 10, clientY: start.clientY + 10 }));
      await frame();
      for (let round = 0; round < 3; round++) {
        for (const cell of cells) {
          dragMoves.push(await timeTo(() => document.dispatchEvent(new PointerEvent('pointermove', { bubbles: true, ...at(cell) }))));
        }
      }
      document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
    }
    return { monthSwitch, monthStep, dragMoves, itemsInView: document.querySelectorAll('[data-item-key]').length };
  }, runs);
  if (cdp) {
    const { profile } = await cdp.send('Profiler.stop');
    const self = new Map();
    const dt = profile.timeDeltas;
    profile.samples.forEach((id, i) => self.set(id, (self.get(id) ?? 0) + (dt[i] ?? 0)));
    const byName = new Map();
    for (const node of profile.nodes) {
      const f = node.callFrame;
      const name = `${f.functionName || '(anonymous)'} ${f.url.split('/').pop()}:${f.lineNumber}`;
      byName.set(name, (byName.get(name) ?? 0) + (self.get(node.id) ?? 0));
    }
    for (const [name, us] of [...byName].sort((a, b) => b[1] - a[1]).slice(0, 25)) console.log(`${(us / 1000).toFixed(1).padStart(8)} ms  ${name}`);
  }
  return figures;
}

async function run(label, seeded) {
  const scratch = mkdtempSync(join(tmpdir(), 'tolvik-calendar-bench-'));
  try {
    const pagesDir = join(scratch, 'pages');
    await buildPages(pagesDir, { minify: !profiling });
    const { child, base } = await startDriver(driver, pagesDir, join(scratch, 'data'));
    try {
      if (seeded) await seed(base);
      const context = await chromium.launchPersistentContext(join(scratch, 'profile'), chromiumOptions);
      try {
        const figures = await measure(context, base);
        console.log(`${label}: ${figures.itemsInView} items drawn`);
        return figures;
      } finally {
        await context.close();
      }
    } finally {
      child.kill();
    }
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}

const empty = await run('empty database (baseline)', false);
const full = await run(`${repeats} repeating and ${singles} single records`, true);
const row = (name, xs, ys, target) => {
  const m = median(ys);
  const ratio = median(xs) > 0 ? (m / median(xs)).toFixed(1) : '-';
  console.log(
    `${name.padEnd(34)} median ${m.toFixed(1).padStart(6)} ms  p95 ${p95(ys).toFixed(1).padStart(6)} ms  baseline ${median(xs).toFixed(1).padStart(5)} ms  ratio ${ratio}  target < ${target} ms ${m < target ? 'met' : 'MISSED'}`,
  );
};
row('month view from the year view', empty.monthSwitch, full.monthSwitch, 100);
row('month step, Next and Previous', empty.monthStep, full.monthStep, 100);
// The first step reaches days no earlier window covered: every copy there is new.
console.log(`${'first month step'.padEnd(34)} ${full.monthStep[0].toFixed(1).padStart(6)} ms  baseline ${empty.monthStep[0].toFixed(1).padStart(5)} ms`);
if (full.dragMoves.length) row('drag preview per pointer move', empty.dragMoves.length ? empty.dragMoves : [0], full.dragMoves, 16.7);
