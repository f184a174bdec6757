// A long Today in Chromium against the real core: only a window of its
// headings and rows is drawn, yet walking down the page meets every group
// with its rows in order and the now marker in its place, rows never
// overlap (an opened card pushes those below it down), a row far down is
// carried onto a project, and the agent's jump scrolls to a row far down.
// The page's clock is held at 2026-08-01 09:30.

import { mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import type { Item } from '../../shared/bindings';
import { coreSessionForFile } from './coreSession';

const core = coreSessionForFile('tolvik-long-today-');
const shots = join(process.env.TOLVIK_SHOTS ?? join(tmpdir(), 'tolvik-long-today-shots'), '/');
const call = <T = unknown>(command: string, args: Record<string, unknown> = {}) => core.call<T>(command, args);
const stored = (id: string) => call<Item>('get_item', { id });
// Polls wait long enough for a busy machine.
const patient = { timeout: 15_000 };

const timed = 300;
const untimed = 40;
const perGroup = 3;
const title = (n: number) => `今天第 ${n} 条`;
const pad = (n: number) => String(n).padStart(2, '0');
/** Record `n` (of the timed ones) falls at 7:00 plus 7 minutes for each group of three before it. */
const minuteOf = (n: number) => 7 * 60 + Math.floor(n / perGroup) * 7;
const label = (minutes: number) => {
  const h = Math.floor(minutes / 60);
  return `${h % 12 || 12}:${pad(minutes % 60)} ${h < 12 ? 'AM' : 'PM'}`;
};
const now = 9 * 60 + 30;

/** What walking down Today should meet: each group's pill and titles, the marker after the last past group. */
function expectedLines(): string[] {
  const lines: string[] = [];
  for (let n = 0; n < timed; n++) {
    if (n % perGroup === 0) {
      if (minuteOf(n) > now && !lines.includes('now')) lines.push('now');
      lines.push(label(minuteOf(n)));
    }
    lines.push(title(n));
  }
  lines.push('Unscheduled');
  for (let n = timed; n < timed + untimed; n++) lines.push(title(n));
  return lines;
}

let ids: string[] = [];
let projectId = '';

beforeAll(async () => {
  mkdirSync(shots, { recursive: true });
  projectId = await call<string>('create_project', { name: '挪过去', folderId: null, now: '2026-07-20T08:00' });
  const all = Array.from({ length: timed + untimed }, (_, n) => n);
  for (let from = 0; from < all.length; from += 8) {
    const made = await Promise.all(
      all.slice(from, from + 8).map((n) => {
        const m = minuteOf(n);
        const at = n < timed ? `2026-08-01T${pad(Math.floor(m / 60))}:${pad(m % 60)}` : '2026-08-01';
        return call<string>('create_item', {
          item: { projectId: null, kind: 'todo', title: title(n), body: '', at, duration: null, rrule: null, reminder: null, ord: n },
          now: '2026-07-20T08:00',
        });
      }),
    );
    ids.push(...made);
  }
}, 120_000);

async function open(): Promise<Page> {
  const page = await core.newPage();
  const problems: string[] = [];
  page.on('pageerror', (error) => problems.push(error.message));
  await page.clock.setFixedTime(new Date(2026, 7, 1, 9, 30));
  await page.setViewportSize({ width: 1280, height: 820 });
  await page.goto(`${core.base()}/today`);
  await page.getByText(title(0), { exact: true }).waitFor();
  expect(problems).toEqual([]);
  return page;
}

const scroller = (page: Page) => page.locator('.page-area');
const drawnRows = (page: Page) => page.locator('.today-rows .record-row-box').count();
// The view and a view's height of rows beyond each edge, widened to whole
// blocks of 32 rows: far fewer than the list holds.
const mostInWindow = 144;

interface Walk {
  /** Pills, titles and "now", in the order met. */
  lines: string[];
  /** Where a drawn row or the marker starts above the end of the one before it. */
  overlaps: string[];
  mostDrawn: number;
}

/**
 * Walks down from the top a window at a time, until `stopAt` is drawn or
 * the end. After each step it waits until the drawn lines cover the view
 * (the list has drawn for where it now stands), then notes the lines drawn
 * and any that overlap.
 */
async function walk(page: Page, stopAt: string | null = null): Promise<Walk> {
  return scroller(page).evaluate(async (el, stop) => {
    const frame = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
    const result: Walk = { lines: [], overlaps: [], mostDrawn: 0 };
    const atEnd = () => el.scrollTop + el.clientHeight >= el.scrollHeight - 1;
    // The drawn lines cover the part of the view the list stands in.
    const caughtUp = () => {
      const list = document.querySelector('.today-rows')?.getBoundingClientRect();
      const lines = [...document.querySelectorAll('.today-rows .today-heading, .today-rows .today-marker, .today-rows .record-row-box')];
      if (!list || lines.length === 0) return false;
      const view = el.getBoundingClientRect();
      const boxes = lines.map((l) => l.getBoundingClientRect());
      const top = Math.min(...boxes.map((b) => b.top));
      const bottom = Math.max(...boxes.map((b) => b.bottom));
      return top <= Math.max(view.top, list.top) + 1 && bottom >= Math.min(view.bottom, list.bottom) - 1;
    };
    el.scrollTop = 0;
    for (let step = 0; step < 1000; step++) {
      for (let f = 0; f < 600 && !caughtUp(); f++) await frame();
      const drawn = [...document.querySelectorAll('.today-rows .time-pill, .today-rows .now-marker, .today-rows .record-row-box')];
      result.mostDrawn = Math.max(result.mostDrawn, drawn.filter((d) => d.classList.contains('record-row-box')).length);
      let lastBottom = -Infinity;
      let lastName = '';
      for (const line of drawn) {
        const name = line.classList.contains('now-marker')
          ? 'now'
          : line.classList.contains('time-pill')
            ? (line.textContent ?? '')
            : (line.querySelector('.card-title')?.textContent ?? '');
        if (!result.lines.includes(name)) result.lines.push(name);
        if (line.classList.contains('time-pill')) continue;
        const box = line.getBoundingClientRect();
        if (box.top < lastBottom - 0.5) result.overlaps.push(`${name} over ${lastName}`);
        lastBottom = box.bottom;
        lastName = name;
      }
      if (stop !== null && result.lines.includes(stop)) break;
      if (atEnd()) break;
      el.scrollTop += el.clientHeight - 8;
    }
    return result;
  }, stopAt);
}

describe('a long Today', () => {
  it('draws a window of its lines; walking down meets every group, its rows and the marker in order', async () => {
    const page = await open();
    expect(await drawnRows(page)).toBeLessThan(mostInWindow);
    const seen = await walk(page);
    expect(seen.overlaps).toEqual([]);
    expect(seen.mostDrawn).toBeLessThan(mostInWindow);
    expect(seen.lines).toEqual(expectedLines());
    // The rows of a past group are shown as past, those after the marker not.
    const past = (n: number) => page.locator('.today-group', { hasText: title(n) }).evaluate((g) => g.classList.contains('past'));
    await scroller(page).evaluate((el) => (el.scrollTop = 0));
    await page.getByText(title(0), { exact: true }).waitFor();
    await expect(past(0)).resolves.toBe(true);
    await walk(page, title(66));
    await expect(past(66)).resolves.toBe(false);
    await scroller(page).evaluate((el) => (el.scrollTop = (el.scrollHeight - el.clientHeight) / 2));
    await page.waitForFunction(() => document.querySelectorAll('.today-rows .record-row-box').length > 0);
    await page.screenshot({ path: `${shots}today-middle.png` });
    await page.close();
  });

  it('makes room for a card opened far down, and keeps it when scrolled away and back', async () => {
    const page = await open();
    const at = 200;
    await walk(page, title(at));
    const row = page.locator('.today-rows .record-row-box', { hasText: title(at) });
    await row.scrollIntoViewIfNeeded();
    const folded = (await row.boundingBox())!.height;
    await row.locator('.card-toggle').click();
    await expect.poll(async () => (await row.boundingBox())!.height, patient).toBeGreaterThan(folded + 20);
    const next = page.locator('.today-rows .record-row-box', { hasText: title(at + 1) });
    const gap = async () => (await next.boundingBox())!.y - ((await row.boundingBox())!.y + (await row.boundingBox())!.height);
    await expect.poll(gap, patient).toBeGreaterThanOrEqual(-0.5);
    const seen = await walk(page);
    expect(seen.overlaps).toEqual([]);
    expect(seen.lines).toEqual(expectedLines());
    await page.close();
  });

  it('carries a row far down onto a project in the sidebar', async () => {
    const page = await open();
    const at = 250;
    await walk(page, title(at));
    const row = page.locator('.today-rows .record-row-box', { hasText: title(at) });
    await row.scrollIntoViewIfNeeded();
    const from = await row.locator('.card-title').boundingBox();
    const target = await page.getByRole('navigation', { name: 'Main navigation' }).getByText('挪过去').boundingBox();
    if (!from || !target) throw new Error('nothing to carry');
    await page.mouse.move(from.x + 10, from.y + from.height / 2);
    await page.mouse.down();
    await page.mouse.move(from.x + 5, from.y + from.height / 2 + 5, { steps: 3 });
    await page.mouse.move(target.x + target.width / 2, target.y + target.height / 2, { steps: 12 });
    await page.mouse.up();
    await expect.poll(async () => (await stored(ids[at]!)).projectId, patient).toBe(projectId);
    await page.close();
  });

  it("scrolls to and flashes a row far down when the agent's jump focuses it", async () => {
    const page = await open();
    const at = timed + untimed - 2;
    await page.addScriptTag({ url: '/probe/probe.js', type: 'module' });
    await page.waitForFunction(() => window.tolvikProbe !== undefined);
    await page.evaluate(
      (focusId) => window.tolvikProbe!.emit('tolvik://agent-trace', { kind: 'jump', target: { view: 'today', chips: [] }, focusId }),
      ids[at]!,
    );
    const row = page.locator('.touched-row-focused', { hasText: title(at) });
    await row.waitFor();
    await row.locator('.focus-flash').waitFor({ state: 'attached' });
    await expect
      .poll(
        () =>
          row.evaluate((el) => {
            const box = el.getBoundingClientRect();
            return box.top >= 0 && box.bottom <= window.innerHeight;
          }),
        patient,
      )
      .toBe(true);
    await page.close();
  });
});
