// The capture page in Chromium against the real core: `tolvik-call --http`
// serves the built page and answers its window and capture commands with the
// core's fake platform layer.
//
// TOLVIK_CALL names the command driver; without it the driver of the build
// folder is used (TOLVIK_BUILD_DIR relative to the repository, else ../build).

import { spawn, type ChildProcess } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium, type BrowserContext, type Page } from 'playwright-core';
import { build } from 'vite';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

const uiDir = fileURLToPath(new URL('../..', import.meta.url));
const driver = process.env.TOLVIK_CALL
  ? resolve(uiDir, process.env.TOLVIK_CALL)
  : resolve(uiDir, '..', process.env.TOLVIK_BUILD_DIR ?? 'build', 'tools/tolvik-call');

const chromiumFlags = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

const scratch = mkdtempSync(join(tmpdir(), 'tolvik-capture-browser-'));
let server: ChildProcess | null = null;
let serverLog = '';
let context: BrowserContext | null = null;
let base = '';

function freePort(): Promise<number> {
  return new Promise((done, fail) => {
    const probe = createServer();
    probe.once('error', fail);
    probe.listen(0, '127.0.0.1', () => {
      const address = probe.address();
      probe.close(() => (typeof address === 'object' && address ? done(address.port) : fail(new Error('no port'))));
    });
  });
}

async function buildPages(outDir: string): Promise<void> {
  await build({ root: uiDir, configFile: join(uiDir, 'vite.config.ts'), logLevel: 'warn', build: { outDir, emptyOutDir: true } });
  await build({
    root: uiDir,
    configFile: false,
    logLevel: 'warn',
    define: { 'process.env.NODE_ENV': JSON.stringify('production') },
    build: {
      outDir: join(outDir, 'probe'),
      emptyOutDir: true,
      lib: { entry: join(uiDir, 'tests/browser/probe.ts'), formats: ['es'], fileName: () => 'probe.js' },
    },
  });
}

async function startDriver(pagesDir: string, dataDir: string): Promise<string> {
  const port = await freePort();
  const child = spawn(driver, ['--data-dir', dataDir, '--http', `127.0.0.1:${port}`, '--ui', pagesDir], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  server = child;
  child.stdout.on('data', (chunk) => (serverLog += chunk));
  child.stderr.on('data', (chunk) => (serverLog += chunk));
  const url = `http://127.0.0.1:${port}`;
  const deadline = Date.now() + 15_000;
  while (Date.now() < deadline) {
    if (child.exitCode !== null) throw new Error(`${driver} ended with status ${child.exitCode}:\n${serverLog}`);
    try {
      if ((await fetch(`${url}/index.html`)).ok) return url;
    } catch {
      // not listening yet
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`${driver} did not answer on ${url} within 15 s:\n${serverLog}`);
}

async function open(path: string): Promise<Page> {
  if (!context) throw new Error('no browser');
  const page = await context.newPage();
  const problems: string[] = [];
  page.on('pageerror', (error) => problems.push(error.message));
  await page.goto(`${base}${path}`);
  await page.addScriptTag({ url: '/probe/probe.js', type: 'module' });
  await page.waitForFunction(() => window.tolvikProbe !== undefined);
  expect(problems).toEqual([]);
  return page;
}

beforeAll(async () => {
  if (!existsSync(driver)) {
    throw new Error(
      `the command driver is missing at ${driver}: build it (ninja -C build tools/tolvik-call) or set TOLVIK_CALL to its path`,
    );
  }
  const pagesDir = join(scratch, 'pages');
  await buildPages(pagesDir);
  base = await startDriver(pagesDir, join(scratch, 'data'));
  context = await chromium.launchPersistentContext(join(scratch, 'profile'), {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: chromiumFlags,
  });
}, 120_000);

afterAll(async () => {
  await context?.close();
  server?.kill();
  rmSync(scratch, { recursive: true, force: true });
});

interface SeenCall {
  name: string;
  args: unknown;
  answer: unknown;
}

/** The page's calls to the core with their arguments and answers. */
function watchCalls(page: Page): SeenCall[] {
  const seen: SeenCall[] = [];
  page.on('response', async (response) => {
    const match = /\/call\/capture\/([a-z_]+)$/.exec(new URL(response.url()).pathname);
    if (!match) return;
    const args: unknown = response.request().postDataJSON();
    seen.push({ name: match[1]!, args, answer: await response.json().catch(() => null) });
  });
  return seen;
}

describe('the capture page against the core', () => {
  it('shows the dark capsule, sizes the panel to it and takes quotes, files and screenshots', async () => {
    if (!context) throw new Error('no browser');
    const page = await context.newPage();
    const problems: string[] = [];
    page.on('pageerror', (error) => problems.push(error.message));
    const calls = watchCalls(page);
    await page.goto(`${base}/capture.html`);
    await expect(page.title()).resolves.toBe('Tolvik 捕获');
    const capsule = page.getByRole('dialog', { name: '捕获' });
    await capsule.waitFor();
    const box = await capsule.boundingBox();
    expect(box?.width).toBe(660);
    const background = await capsule.evaluate((el) => getComputedStyle(el).backgroundColor);
    const [r, g, b] = (background.match(/\d+/g) ?? []).map(Number);
    expect(Math.max(r!, g!, b!)).toBeLessThan(64);

    // Without a desktop the driver refuses window commands; the page carries on.
    await expect.poll(() => calls.find((c) => c.name === 'resize_capture_window')?.args).toEqual({ width: 680, height: expect.any(Number) });

    await page.addScriptTag({ url: '/probe/probe.js', type: 'module' });
    await page.waitForFunction(() => window.tolvikProbe !== undefined);
    await page.evaluate(() => window.tolvikProbe!.emit('tolvik://selection-text', '合同第三条的付款期限'));
    await page.getByRole('button', { name: '选中的文字，点击展开：合同第三条的付款期限' }).waitFor();

    await page.locator('input[type="file"]').setInputFiles({ name: 'notes.txt', mimeType: 'text/plain', buffer: Buffer.from('买牛奶') });
    await page.getByRole('button', { name: '附件 notes.txt' }).waitFor();

    await page.getByRole('button', { name: '截取屏幕区域' }).click();
    await expect.poll(() => calls.find((c) => c.name === 'capture_region')?.answer).toBeDefined();
    const shot = calls.find((c) => c.name === 'capture_region')!.answer as { ok?: unknown; error?: { message: string } };
    if ('error' in shot) await page.getByRole('alert').filter({ hasText: shot.error!.message }).waitFor();
    else expect(shot).toEqual({ ok: null });

    await page.getByRole('textbox').fill('先记着');
    await page.keyboard.press('Escape');
    await expect.poll(() => calls.some((c) => c.name === 'hide_capture_window')).toBe(true);
    await expect(page.getByRole('textbox').inputValue()).resolves.toBe('先记着');
    // The panel is never sized to the empty shell around a hidden capsule.
    const widths = calls.filter((c) => c.name === 'resize_capture_window').map((c) => (c.args as { width: number }).width);
    expect(new Set(widths)).toEqual(new Set([680]));
    expect(problems).toEqual([]);
    if (process.env.TOLVIK_CAPTURE_SHOT) await page.screenshot({ path: process.env.TOLVIK_CAPTURE_SHOT, omitBackground: true });
    await page.close();
  });
});
