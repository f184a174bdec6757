// What the page benchmarks share: the pages built by Vite, Debian's Chromium
// through playwright-core, and a command driver serving both on a free
// loopback port.

import { spawn, spawnSync } from 'node:child_process';
import { cpSync, existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import { createServer } from 'node:net';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

export const repo = resolve(dirname(fileURLToPath(import.meta.url)), '..');
export const uiDir = join(repo, 'ui');
const fromUi = createRequire(join(uiDir, 'package.json'));
const playwright = await import(pathToFileURL(fromUi.resolve('playwright-core')).href);
export const chromium = playwright.chromium ?? playwright.default.chromium;
const { build } = await import(pathToFileURL(fromUi.resolve('vite')).href);

/** The driver named on the command line, else TOLVIK_CALL, else the build's own. */
export const defaultDriver = (named) => resolve(named ?? process.env.TOLVIK_CALL ?? join(repo, 'build/tools/tolvik-call'));

/** How every benchmark starts Chromium: headless, no GPU, nothing fetched on its own. */
export const chromiumOptions = {
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
};

/**
 * `--smoke`: the bench at its smallest size and one round, so that a test run
 * shows it still finds its pages and reads its figures; targets are not judged.
 */
export const smoke = process.argv.includes('--smoke');

/**
 * Builds both pages into `outDir`; unminified keeps function names readable in
 * profiles. With `--pages DIR` on the command line the pages built there are
 * copied instead (a test run serves the build it already has).
 */
export async function buildPages(outDir, { minify = true } = {}) {
  const given = commandLineOption('--pages', null);
  if (given !== null) {
    if (!existsSync(join(given, 'index.html'))) throw new Error(`no built pages in ${given}`);
    cpSync(given, outDir, { recursive: true });
    return;
  }
  await build({ root: uiDir, configFile: join(uiDir, 'vite.config.ts'), logLevel: 'warn', build: { outDir, emptyOutDir: true, minify } });
}

function freePort() {
  return new Promise((done, fail) => {
    const probe = createServer();
    probe.once('error', fail);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => done(port));
    });
  });
}

/** A driver over `dataDir` serving `pagesDir`, once it answers for the main page. */
export async function startDriver(driver, pagesDir, dataDir) {
  const port = await freePort();
  const child = spawn(driver, ['--data-dir', dataDir, '--http', `127.0.0.1:${port}`, '--ui', pagesDir], {
    stdio: ['ignore', 'ignore', 'inherit'],
  });
  const base = `http://127.0.0.1:${port}`;
  for (let i = 0; i < 150; i++) {
    try {
      if ((await fetch(`${base}/index.html`)).ok) return { child, base };
    } catch {
      // not listening yet
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  child.kill();
  throw new Error(`${driver} did not answer`);
}

/** Stops a driver and waits until it has let go of its database. */
export function stopDriver(child) {
  if (child.exitCode !== null) return Promise.resolve();
  const exited = new Promise((r) => child.once('exit', r));
  child.kill();
  return exited;
}

/** One command as the main window sends it; its answer, or an error naming the command. */
export async function callCore(base, command, args) {
  const answer = await (
    await fetch(`${base}/call/main/${command}`, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(args) })
  ).json();
  if (!('ok' in answer)) throw new Error(`${command}: ${JSON.stringify(answer)}`);
  return answer.ok;
}

export const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

/** The functions that took the most time of their own in a CPU profile of Chromium's, as "ms  name file:line" rows. */
export function selfTimes(profile, count = 12) {
  const self = new Map();
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const dt = profile.timeDeltas;
  profile.samples.forEach((id, i) => {
    const n = byId.get(id);
    const key = `${n.callFrame.functionName || '(anonymous)'} ${n.callFrame.url.split('/').pop()}:${n.callFrame.lineNumber}`;
    self.set(key, (self.get(key) ?? 0) + (dt[i] ?? 0) / 1000);
  });
  return [...self]
    .sort((a, b) => b[1] - a[1])
    .slice(0, count)
    .map(([key, ms]) => `${ms.toFixed(1).padStart(7)} ms  ${key}`);
}

// Reads `--name value` from the command line, or gives the fallback.
export function commandLineOption(name, fallback) {
  const args = process.argv.slice(2);
  const at = args.indexOf(name);
  return at >= 0 && args[at + 1] !== undefined ? args[at + 1] : fallback;
}

// Counts the page's command calls still under way (the event stream is not one)
// and answers a wait that ends once none has been running for three 100 ms looks.
export function callsSettled(page) {
  let pending = 0;
  const counted = (request) => request.url().includes('/call/');
  page.on('request', (r) => counted(r) && pending++);
  page.on('requestfinished', (r) => counted(r) && pending--);
  page.on('requestfailed', (r) => counted(r) && pending--);
  return async () => {
    for (let quiet = 0; quiet < 3; ) {
      await page.waitForTimeout(100);
      quiet = pending === 0 ? quiet + 1 : 0;
    }
  };
}

function sql(dbFile, text) {
  const r = spawnSync('sqlite3', [dbFile], { input: text, encoding: 'utf8' });
  if (r.status !== 0) throw new Error(r.stderr);
}

/**
 * The large library of the start benchmarks, written straight into the
 * driver's database: records over 50 projects and the inbox (one in five), a
 * third each of to-dos, notes and events (record i is a note when i % 3 is
 * 1); one in four due today; each with a tag.
 */
export function seedLargeLibrary(dbFile, records) {
  const pad = (n) => String(n).padStart(2, '0');
  const now = new Date();
  const today = `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
  sql(
    dbFile,
    `BEGIN;
     WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 49)
       INSERT INTO project (id, name, status, status_changed_at, ord, created_at, updated_at)
       SELECT printf('prj_%032d', i), '项目 ' || i, 'Active', '2026-01-01T08:00', i, '2026-01-01T08:00', '2026-01-01T08:00' FROM n;
     INSERT INTO tag (id, name, color, created_at) VALUES (printf('tag_%032d', 1), '工作', 'blue', '2026-01-01T08:00');
     WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ${records - 1})
       INSERT INTO item (id, project_id, kind, title, body, status, starred, ord, at, duration, created_at, updated_at)
       SELECT printf('itm_%032d', i), CASE WHEN i % 5 = 0 THEN NULL ELSE printf('prj_%032d', i % 50) END,
              CASE i % 3 WHEN 0 THEN 'todo' WHEN 1 THEN 'note' ELSE 'event' END,
              '记录 ' || i || ' 的标题', '一段正文，写着第 ' || i || ' 条记录的细节。',
              CASE i % 3 WHEN 2 THEN 'scheduled' ELSE 'open' END, 0, i,
              CASE WHEN i % 4 = 0 THEN '${today}' WHEN i % 3 = 2 THEN '2026-08-0' || (1 + i % 9) || 'T10:00' ELSE NULL END,
              CASE WHEN i % 3 = 2 AND i % 4 <> 0 THEN 60 ELSE NULL END,
              '2026-01-01T08:00', '2026-01-01T08:00' FROM n;
     INSERT INTO item_tag (item_id, tag_id) SELECT id, printf('tag_%032d', 1) FROM item;
     COMMIT;`,
  );
}
