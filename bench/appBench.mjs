// What the benchmarks of the application itself share: an X server of its
// own, the application started on it with a page script, and the processes
// it starts with their peak memory.

import { spawn } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';

function status(pid) {
  try {
    return readFileSync(`/proc/${pid}/status`, 'utf8');
  } catch {
    return '';
  }
}
const field = (text, name) => Number(new RegExp(`^${name}:\\s+(\\d+)`, 'm').exec(text)?.[1] ?? 0) * 1024;
/** A process's peak resident memory (VmHWM), in bytes. */
export const peakOf = (pid) => field(status(pid), 'VmHWM');

/** Every process below `root`, with its name. */
export function descendants(root) {
  const parents = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    const text = status(entry);
    if (!text) continue;
    parents.set(Number(entry), { ppid: Number(/^PPid:\s+(\d+)/m.exec(text)?.[1]), name: /^Name:\s+(.*)$/m.exec(text)?.[1] });
  }
  const found = [];
  const walk = (pid) => {
    for (const [child, info] of parents) {
      if (info.ppid === pid) {
        found.push({ pid: child, name: info.name });
        walk(child);
      }
    }
  };
  walk(root);
  return found;
}

export const mb = (bytes) => `${(bytes / 1024 / 1024).toFixed(0)} MB`;

/**
 * An X server of its own, ready before the application's clock starts: a
 * time from the application's launch is not the server's start.
 */
export async function startX() {
  const server = spawn('Xvfb', ['-displayfd', '1', '-screen', '0', '1920x1200x24', '-nolisten', 'tcp'], {
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  const display = await new Promise((done, fail) => {
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) done(text.trim());
    });
    server.once('exit', () => fail(new Error('Xvfb ended before it named its display')));
  });
  return { server, display: `:${display}` };
}

/**
 * Starts `app` over `dataDir` on an X server of its own with the page
 * script `script`; answers the script's value (parsed as JSON), the launch
 * time, and the peaks of the application and its web and network processes,
 * read before they are stopped. `whileRunning`, when given, is called with
 * the application's process once its main web process is up (a profiler
 * attaches there); `beforeStop`, with the X display, after the script has
 * answered and before the application is stopped (a screenshot of what it
 * shows then).
 */
export async function runAppScript(app, dataDir, script, { env = {}, whileRunning = null, beforeStop = null } = {}) {
  const x = await startX();
  const started = Date.now();
  const child = spawn(app, ['--debug-page-script', script], {
    env: { ...process.env, DISPLAY: x.display, TOLVIK_DATA_DIR: dataDir, NO_AT_BRIDGE: '1', ...env },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const exited = new Promise((r) => child.once('exit', r));
  let buffered = '';
  let errors = '';
  const answered = new Promise((done, fail) => {
    child.stdout.on('data', (chunk) => {
      buffered += chunk;
      const hit = /\[tolvik\] page script: (.*)\n/.exec(buffered);
      if (hit) done(hit[1]);
    });
    // A script that fails says so on standard error; the bench ends with it
    // instead of waiting for an answer that will not come.
    child.stderr.on('data', (chunk) => {
      process.stderr.write(chunk);
      errors += chunk;
      const failed = /\[tolvik\] page script failed: (.*)\n/.exec(errors);
      if (failed) fail(new Error(`the page script failed in ${app}: ${failed[1]}`));
    });
    child.once('exit', () => fail(new Error(`the application ended before its page script answered:\n${buffered}`)));
  });
  const watcher = whileRunning ? whileRunning(child) : null;
  let line = null;
  let peaks = null;
  try {
    line = await answered;
    await watcher;
    await beforeStop?.({ display: x.display });
  } finally {
    // Peaks are read before anything is stopped; the application and its
    // server end whether the script answered or failed.
    const processes = descendants(child.pid);
    const web = processes.filter((p) => p.name.startsWith('WebKitWebProces')).map((p) => peakOf(p.pid)).sort((a, b) => b - a);
    const network = processes.filter((p) => p.name.startsWith('WebKitNetworkPr')).map((p) => peakOf(p.pid));
    peaks = { app: peakOf(child.pid), web, network };
    for (const p of [...processes.reverse(), { pid: child.pid }]) {
      try {
        process.kill(p.pid, 'SIGTERM');
      } catch {
        // already gone
      }
    }
    await exited;
    x.server.kill('SIGTERM');
  }
  return { value: JSON.parse(line), started, peaks };
}
