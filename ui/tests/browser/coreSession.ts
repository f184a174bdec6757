// The start-up both browser tests share: the built pages (and the probe
// script) served by the real core's command driver, `tolvik-call --http`, on
// a fresh data directory, and one Chromium profile for the test file.
//
// TOLVIK_CALL names the command driver; without it the driver of the build
// folder is used: TOLVIK_BUILD_DIR (relative to the repository) as
// scripts/test.sh builds it, else ../build. The tests fail when the driver is
// missing.

import { spawn, type ChildProcess } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import react from '@vitejs/plugin-react';
import { chromium, type BrowserContext, type Page } from 'playwright-core';
import { build } from 'vite';
import { afterAll, beforeAll } from 'vitest';

export interface CoreSession {
  /** The driver's address, e.g. http://127.0.0.1:PORT. */
  base(): string;
  /** The driver's data directory. */
  dataDir(): string;
  newPage(): Promise<Page>;
  /** Calls a command as the main window, through the driver; anything but a value is thrown. */
  call<T = unknown>(command: string, args?: Record<string, unknown>): Promise<T>;
}

export interface CoreSessionOptions {
  /**
   * Test pages (HTML files under ui/, relative to it) built beside the
   * product's pages and served at the same relative path.
   */
  hostPages?: readonly string[];
}

// Limits for a machine under heavy load: building the pages and starting
// Chromium may take minutes there, and a page may take far longer than on a
// quiet machine to show what a test waits for. Each is only an upper bound
// on a wait for a condition.
const setUpLimitMs = 600_000;
const driverStartLimitMs = 120_000;
/** How long a page action or a wait for an element may take by default. */
const waitLimitMs = 90_000;

/** Starts the driver and the browser before the file's tests, and ends both after them. */
export function coreSessionForFile(scratchPrefix: string, options: CoreSessionOptions = {}): CoreSession {
  const scratch = mkdtempSync(join(tmpdir(), scratchPrefix));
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

  let server: ChildProcess | null = null;
  let serverLog = '';
  let context: BrowserContext | null = null;
  let base = '';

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
    const hosts = options.hostPages ?? [];
    if (hosts.length > 0) {
      await build({
        root: uiDir,
        configFile: false,
        base: '/',
        plugins: [react()],
        logLevel: 'warn',
        build: { outDir, emptyOutDir: false, rollupOptions: { input: hosts.map((page) => join(uiDir, page)) } },
      });
    }
  }

  // The driver picks a free port itself and names it, so files started
  // together never race for one.
  async function startDriver(pagesDir: string, dataDir: string): Promise<string> {
    const child = spawn(driver, ['--data-dir', dataDir, '--http', '127.0.0.1:0', '--ui', pagesDir], {
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    server = child;
    child.stderr.on('data', (chunk) => (serverLog += chunk));
    const url = await new Promise<string>((done, fail) => {
      const timer = setTimeout(
        () => fail(new Error(`${driver} did not say where it serves within ${driverStartLimitMs / 1000} s:\n${serverLog}`)),
        driverStartLimitMs,
      );
      child.stdout.on('data', (chunk) => {
        serverLog += chunk;
        const serving = /\[tolvik\] serving on (http:\/\/127\.0\.0\.1:\d+)\//.exec(serverLog);
        if (serving) {
          clearTimeout(timer);
          done(serving[1]!);
        }
      });
      child.once('error', (error) => {
        clearTimeout(timer);
        fail(error);
      });
      child.once('exit', (status) => {
        clearTimeout(timer);
        fail(new Error(`${driver} ended with status ${status}:\n${serverLog}`));
      });
    });
    const answer = await fetch(`${url}/index.html`);
    if (!answer.ok) throw new Error(`${driver} answered ${answer.status} for /index.html:\n${serverLog}`);
    return url;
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
    context.setDefaultTimeout(waitLimitMs);
  }, setUpLimitMs);

  afterAll(async () => {
    await context?.close();
    server?.kill();
    rmSync(scratch, { recursive: true, force: true });
  });

  return {
    base: () => base,
    dataDir: () => join(scratch, 'data'),
    newPage: async () => {
      if (!context) throw new Error('no browser');
      return context.newPage();
    },
    call: async <T,>(command: string, args: Record<string, unknown> = {}) => {
      const response = await fetch(`${base}/call/main/${command}`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify(args),
      });
      const answer = (await response.json()) as { ok?: T; error?: unknown; refused?: string };
      if (!('ok' in answer)) throw new Error(`${command}: ${JSON.stringify(answer)}`);
      return answer.ok as T;
    },
  };
}
