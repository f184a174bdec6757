// The built pages in Chromium against the real core: `tolvik-call --http`
// serves them and answers their commands over loopback.
//
// TOLVIK_CALL names the command driver; without it the driver of the build
// folder is used: TOLVIK_BUILD_DIR (relative to the repository) as
// scripts/test.sh builds it, else ../build. The test fails when the driver is
// missing.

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

const scratch = mkdtempSync(join(tmpdir(), 'tolvik-browser-'));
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

describe('the pages against the core', () => {
  it('the main page creates a record through commandClient, reads it back and saves it', async () => {
    const page = await open('/');
    const nav = page.getByRole('navigation', { name: 'Main navigation' });
    await nav.getByText('Tolvik', { exact: true }).waitFor();
    expect(new URL(page.url()).pathname).toBe('/today');
    await expect(page.locator('main h1').textContent()).resolves.toBe('Today');
    await expect(nav.getByText('还没有项目。点上面的 + 建一个。').count()).resolves.toBe(1);
    const answer = await page.evaluate(async () => {
      const { commandClient, unwrapResult } = window.tolvikProbe!;
      const id = await unwrapResult(
        commandClient.createItem({ projectId: null, kind: 'todo', title: '在浏览器里记下', body: '第一条', ord: 1 }, '2026-08-01T10:15'),
      );
      const stored = await unwrapResult(commandClient.getItem(id));
      const all = await unwrapResult(commandClient.listAllItems());
      const inbox = await unwrapResult(commandClient.listItems());
      const inboxByNull = await unwrapResult(commandClient.listItems(null));
      await unwrapResult(commandClient.saveItem(id, { patch: { title: '改过的标题' }, tagIds: [] }, '2026-08-01T10:20'));
      const saved = await unwrapResult(commandClient.getItem(id));
      return {
        id,
        stored,
        listed: all.map((i) => i.id),
        inbox: inbox.map((i) => i.id),
        inboxByNull: inboxByNull.map((i) => i.id),
        saved: { title: saved.title, updatedAt: saved.updatedAt },
      };
    });
    expect(answer.id).toMatch(/^itm_[0-9a-f]{32}$/);
    expect(answer.stored).toMatchObject({
      id: answer.id,
      kind: 'todo',
      title: '在浏览器里记下',
      body: '第一条',
      projectId: null,
      status: 'open',
      createdAt: '2026-08-01T10:15',
      deletedAt: null,
    });
    expect(answer.listed).toContain(answer.id);
    expect(answer.inbox).toEqual([answer.id]);
    expect(answer.inboxByNull).toEqual([answer.id]);
    expect(answer.saved).toEqual({ title: '改过的标题', updatedAt: '2026-08-01T10:20' });
    // The sidebar counts the open inbox task once it loads again.
    await page.reload();
    await expect(page.locator('a[href="/inbox"] .sidebar-count').textContent()).resolves.toBe('1');
    await page.close();
  });

  it('the sidebar creates and names a folder and a project in it, kept by the core', async () => {
    const page = await open('/today');
    const nav = page.getByRole('navigation', { name: 'Main navigation' });
    await nav.getByRole('button', { name: '新建项目或文件夹' }).click();
    await page.getByRole('menuitem', { name: '新建文件夹' }).click();
    await page.getByLabel('重命名 新文件夹').fill('工作');
    await page.keyboard.press('Enter');
    await nav.getByRole('link', { name: '工作' }).waitFor();
    await nav.getByRole('button', { name: '工作 的操作' }).click();
    await page.getByRole('menuitem', { name: '在此新建项目' }).click();
    await page.getByLabel('重命名 新项目').fill('周报');
    await page.keyboard.press('Enter');
    await nav.getByRole('link', { name: '周报' }).click();
    await expect.poll(() => page.locator('main h1').first().textContent()).toBe('周报');
    expect(new URL(page.url()).pathname).toMatch(/^\/project\/prj_[0-9a-f]{32}$/);

    await page.reload();
    await nav.getByRole('link', { name: '周报' }).waitFor();
    const links = await nav.locator('.sidebar-tree a').allTextContents();
    expect(links).toEqual(['工作', '周报']);
    await page.close();
  });

  it("turns the core's notFound into an AppCallError in the page", async () => {
    const page = await open('/');
    const failure = await page.evaluate(async () => {
      const { AppCallError, commandClient, unwrapResult } = window.tolvikProbe!;
      try {
        await unwrapResult(commandClient.getItem(`itm_${'0'.repeat(32)}`));
        return null;
      } catch (e) {
        const error = e as InstanceType<typeof AppCallError>;
        return { isCallError: e instanceof AppCallError, name: error.name, code: error.code, retryable: error.retryable };
      }
    });
    expect(failure).toEqual({ isCallError: true, name: 'AppCallError', code: 'notFound', retryable: false });
    await page.close();
  });

  it('the capture panel is refused a main-window command with plain text', async () => {
    const page = await open('/capture.html');
    const answers = await page.evaluate(async () => {
      const { commandClient } = window.tolvikProbe!;
      const listed = await commandClient.listAllItems();
      const greeted = await commandClient.greet('小明').then(
        (value) => ({ resolved: value }),
        (reason: unknown) => ({ rejected: reason }),
      );
      return { listed, greeted };
    });
    expect(answers.listed).toMatchObject({ status: 'error', error: expect.any(String) });
    expect(answers.greeted).toEqual({ rejected: expect.any(String) });
  });

  it("a page's event reaches the other window", async () => {
    const main = await open('/');
    const capture = await open('/capture.html');
    await main.evaluate(async () => {
      const seen: unknown[] = [];
      (window as unknown as { seen: unknown[] }).seen = seen;
      await window.tolvikProbe!.listen('tolvik://agent-trace', (event) => seen.push(event));
    });
    await capture.evaluate(() => window.tolvikProbe!.emit('tolvik://agent-trace', { kind: 'proposal', items: ['买菜'] }));
    await main.waitForFunction(() => (window as unknown as { seen: unknown[] }).seen.length > 0, undefined, { timeout: 10_000 });
    const seen = await main.evaluate(() => (window as unknown as { seen: unknown[] }).seen);
    expect(seen).toEqual([{ event: 'tolvik://agent-trace', payload: { kind: 'proposal', items: ['买菜'] } }]);
  });
});
