// How long the main page takes to become ready in Chromium with 5,000
// records (200 of them with a photo attached) against an empty database, and
// which calls its start makes. Ready is the moment the last command answer
// of the start has arrived (nothing more is asked for half a second after).
// Figures are medians over RUNS page loads each, side by side in one run.
//
//   node bench/page_load_bench.mjs [path/to/tolvik-call] [--smoke] [--pages DIR]   (default build/tools/tolvik-call)
//
// Target: seeded ÷ empty at most 1.6, and one call per slice at start.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, rmSync, writeFileSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { buildPages, chromium, chromiumOptions, defaultDriver, median, smoke, startDriver, stopDriver } from './pageBench.mjs';

const driver = defaultDriver(process.argv[2]);
const RUNS = smoke ? 1 : Number(process.env.RUNS ?? 7);
const RECORDS = smoke ? 50 : 5000;
const PHOTOS = smoke ? 2 : 200;
const scratch = mkdtempSync(join(tmpdir(), 'tolvik-page-bench-'));

function sql(dbFile, text) {
  const r = spawnSync('sqlite3', [dbFile], { input: text, encoding: 'utf8' });
  if (r.status !== 0) throw new Error(r.stderr);
}

// Records spread over 10 projects, a third each of to-dos, notes and events;
// the first PHOTOS to-dos with a 1600 × 1200 photo each.
async function seed(dataDir, browser) {
  const page = await browser.newPage();
  const jpeg = await page.evaluate(() => {
    const canvas = document.createElement('canvas');
    canvas.width = 1600;
    canvas.height = 1200;
    const g = canvas.getContext('2d');
    const gradient = g.createLinearGradient(0, 0, 1600, 1200);
    gradient.addColorStop(0, '#3a6');
    gradient.addColorStop(1, '#a36');
    g.fillStyle = gradient;
    g.fillRect(0, 0, 1600, 1200);
    for (let i = 0; i < 400; i++) {
      g.fillStyle = `hsl(${(i * 37) % 360} 60% 50%)`;
      g.fillRect((i * 97) % 1600, (i * 61) % 1200, 40, 40);
    }
    return canvas.toDataURL('image/jpeg', 0.85).split(',')[1];
  });
  await page.close();
  const bytes = Buffer.from(jpeg, 'base64');
  for (let i = 0; i < PHOTOS; i++) {
    mkdirSync(join(dataDir, 'attachments', `att_${i}`), { recursive: true });
    writeFileSync(join(dataDir, 'attachments', `att_${i}`, 'photo.jpg'), bytes);
  }
  const size = statSync(join(dataDir, 'attachments', 'att_0', 'photo.jpg')).size;
  sql(
    join(dataDir, 'tolvik.db'),
    `BEGIN;
     WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 9)
       INSERT INTO project (id, name, status, status_changed_at, ord, created_at, updated_at)
       SELECT 'prj_' || i, 'Project ' || i, 'Active', 'T0', i, 'T0', 'T0' FROM n;
     WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ${RECORDS - 1})
       INSERT INTO item (id, project_id, kind, title, body, status, starred, ord, at, created_at, updated_at)
       SELECT printf('itm_%032d', i), 'prj_' || (i % 10),
              CASE i % 3 WHEN 0 THEN 'todo' WHEN 1 THEN 'note' ELSE 'event' END,
              'Record ' || i, 'Some words about record ' || i,
              CASE i % 3 WHEN 0 THEN 'open' WHEN 1 THEN 'open' ELSE 'scheduled' END,
              0, i, CASE i % 3 WHEN 2 THEN '2026-08-0' || (1 + i % 9) || 'T10:00' ELSE NULL END, 'T0', 'T0' FROM n;
     WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ${PHOTOS - 1})
       INSERT INTO attachment (id, item_id, name, mime, size, rel_path, added_at)
       SELECT 'att_' || i, printf('itm_%032d', i * 3), 'photo.jpg', 'image/jpeg', ${size}, 'att_' || i || '/photo.jpg', 'T0' FROM n;
     COMMIT;`,
  );
}

async function loadOnce(context, base) {
  const page = await context.newPage();
  const calls = new Map();
  let inFlight = 0;
  let lastAnswer = 0;
  let lastChange = Date.now();
  page.on('request', (r) => {
    const path = new URL(r.url()).pathname;
    if (!path.startsWith('/call/')) return;
    const name = path.split('/')[3];
    calls.set(name, (calls.get(name) ?? 0) + 1);
    inFlight += 1;
    lastChange = Date.now();
  });
  const settle = () => {
    inFlight -= 1;
    lastAnswer = performance.now();
    lastChange = Date.now();
  };
  page.on('requestfinished', (r) => new URL(r.url()).pathname.startsWith('/call/') && settle());
  page.on('requestfailed', (r) => new URL(r.url()).pathname.startsWith('/call/') && settle());
  const start = performance.now();
  await page.goto(`${base}/`, { waitUntil: 'load' });
  while (inFlight > 0 || Date.now() - lastChange < 500 || lastAnswer === 0) {
    await new Promise((r) => setTimeout(r, 20));
  }
  await page.close();
  return { ms: lastAnswer - start, calls: Object.fromEntries([...calls].sort()) };
}

try {
  const pagesDir = join(scratch, 'pages');
  await buildPages(pagesDir);
  const browser = await chromium.launch(chromiumOptions);
  const shapes = {};
  for (const shape of ['empty', 'seeded']) {
    const dataDir = join(scratch, shape);
    mkdirSync(dataDir);
    // The driver creates and migrates the file; then the rows go in.
    await stopDriver((await startDriver(driver, pagesDir, dataDir)).child);
    if (shape === 'seeded') await seed(dataDir, browser);
    shapes[shape] = await startDriver(driver, pagesDir, dataDir);
  }
  const times = { empty: [], seeded: [] };
  const calls = {};
  for (let run = 0; run < RUNS; run++) {
    for (const shape of ['empty', 'seeded']) {
      const context = await browser.newContext();
      const result = await loadOnce(context, shapes[shape].base);
      await context.close();
      times[shape].push(result.ms);
      calls[shape] = result.calls;
    }
  }
  for (const shape of ['empty', 'seeded']) {
    console.log(`${shape}: ready in ${median(times[shape]).toFixed(0)} ms (median of ${RUNS}); calls ${JSON.stringify(calls[shape])}`);
    shapes[shape].child.kill();
  }
  console.log(`ratio seeded/empty = ${(median(times.seeded) / median(times.empty)).toFixed(2)} (target <= 1.60)`);
  await browser.close();
} finally {
  rmSync(scratch, { recursive: true, force: true });
}
