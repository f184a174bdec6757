// A long Inbox in Chromium against the real core: only a window of its rows
// is drawn, yet the last row is reached by scrolling, a row far down is
// ordered by keyboard and carried onto a project, and the agent's locate
// scrolls to a row outside the window. Then the faults found in lists, rows,
// cards and the time sheet, each read back through the core where something
// is written. The page's clock is held at 2026-08-01 09:30.

import { mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import type { Item } from '../../shared/bindings';
import { coreSessionForFile } from './coreSession';

const core = coreSessionForFile('tolvik-long-lists-');
const shots = join(process.env.TOLVIK_SHOTS ?? join(tmpdir(), 'tolvik-long-list-shots'), '/');
const call = <T = unknown>(command: string, args: Record<string, unknown> = {}) => core.call<T>(command, args);
const stored = (id: string) => call<Item>('get_item', { id });
const inboxCount = 400;
// Polls wait long enough for a busy machine.
const patient = { timeout: 15_000 };
const title = (n: number) => `长清单第 ${n} 条`;

async function record(name: string, over: Record<string, unknown> = {}, now = '2026-07-20T08:00'): Promise<string> {
  return call<string>('create_item', {
    item: { projectId: null, kind: 'todo', title: name, body: '', at: null, duration: null, rrule: null, reminder: null, ord: 0, ...over },
    now,
  });
}

async function open(path: string, size = { width: 1280, height: 820 }): Promise<Page> {
  const page = await core.newPage();
  const problems: string[] = [];
  page.on('pageerror', (error) => problems.push(error.message));
  await page.clock.setFixedTime(new Date(2026, 7, 1, 9, 30));
  await page.setViewportSize(size);
  await page.goto(`${core.base()}${path}`);
  await page.getByRole('navigation', { name: 'Main navigation' }).waitFor();
  expect(problems).toEqual([]);
  return page;
}

const inboxTitles = async () => (await call<{ title: string }[]>('list_items', { projectId: null })).map((i) => i.title);
const drawnRows = (page: Page) => page.locator('.list-page .record-list .record-row-box').count();
// The view and a view's height of rows beyond each edge, widened to whole
// blocks of 32 rows: far fewer than the list holds.
const mostInWindow = 144;
const scroller = (page: Page) => page.locator('.page-area');

/**
 * Scrolls down from the top a window at a time until the row of record `n` is drawn. After each step it waits
 * until rows are drawn at the bottom of the view, that is until the list has drawn for where it now stands, so
 * that on a slow machine no row is scrolled past before it was drawn.
 */
async function scrollToRow(page: Page, n: number): Promise<void> {
  await scroller(page).evaluate(async (el, wanted) => {
    const frame = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
    const rowsAtTheBottom = () => {
      const list = document.querySelector('.list-page .record-list');
      if (!list) return false;
      const x = list.getBoundingClientRect().left + list.getBoundingClientRect().width / 2;
      const bottom = el.getBoundingClientRect().bottom;
      return [2, 10, 20].some((up) => document.elementFromPoint(x, bottom - up)?.closest('.record-row-box'));
    };
    el.scrollTop = 0;
    for (let i = 0; i < 1000; i++) {
      const shown = [...document.querySelectorAll('.card-title')].find((t) => t.textContent === wanted);
      if (shown) {
        shown.scrollIntoView({ block: 'center' });
        return;
      }
      if (el.scrollTop + el.clientHeight >= el.scrollHeight - 1) break;
      el.scrollTop += el.clientHeight - 8;
      for (let f = 0; f < 600 && !rowsAtTheBottom(); f++) await frame();
    }
    throw new Error(`${wanted} was never drawn`);
  }, title(n));
}

let projectId = '';

beforeAll(async () => {
  mkdirSync(shots, { recursive: true });
  projectId = await call<string>('create_project', { name: '搬到这里', folderId: null, now: '2026-07-20T08:00' });
  for (let n = 0; n < inboxCount; n += 8) {
    await Promise.all(Array.from({ length: 8 }, (_, i) => record(title(n + i), { ord: n + i })));
  }
}, 120_000);

describe('a long Inbox', () => {
  it('draws only a window of its rows, and scrolling reaches the last one', async () => {
    const page = await open('/inbox');
    await page.getByText(title(0), { exact: true }).waitFor();
    expect(await drawnRows(page)).toBeLessThan(mostInWindow);
    await scroller(page).evaluate((el) => (el.scrollTop = el.scrollHeight / 2));
    await page.getByText(title(inboxCount / 2), { exact: true }).waitFor();
    await page.screenshot({ path: `${shots}inbox-middle.png` });
    expect(await drawnRows(page)).toBeLessThan(mostInWindow);
    await scroller(page).evaluate((el) => (el.scrollTop = el.scrollHeight));
    await page.getByText(title(inboxCount - 1), { exact: true }).waitFor();
    // Quick creation and the done section stand below the last row.
    await page.getByRole('button', { name: '在「收件箱」里新建' }).waitFor();
    await page.close();
  });

  it('shows rows in the frame right after a page-sized step, down and back up', async () => {
    const page = await open('/inbox');
    await page.getByText(title(0), { exact: true }).waitFor();
    // Each step is taken in one frame; the next frame's view is read at its top, middle and bottom.
    const blanks = await scroller(page).evaluate(async (el) => {
      const frame = () => new Promise<number>((r) => requestAnimationFrame(r));
      const settled = async () => {
        for (let f = 0; f < 30; f++) await frame();
      };
      const missing = () => {
        const view = el.getBoundingClientRect();
        const list = document.querySelector('.list-page .record-list')!.getBoundingClientRect();
        const x = list.left + list.width / 2;
        return [view.top + 4, (view.top + view.bottom) / 2, view.bottom - 4].filter((y) => !document.elementFromPoint(x, y)?.closest('.record-row-box'));
      };
      const found: string[] = [];
      el.scrollTop = el.clientHeight;
      await settled();
      for (const [step, direction] of [[1, 1], [2, 1], [3, 1], [4, -1], [5, -1]] as const) {
        el.scrollTop += direction * el.clientHeight;
        await frame();
        for (const y of missing()) found.push(`step ${step}: no row at ${Math.round(y)} px`);
        await settled();
      }
      return found;
    });
    expect(blanks).toEqual([]);
    await page.close();
  });

  it('orders a row far down the list by keyboard', async () => {
    const page = await open('/inbox');
    await page.getByText(title(0), { exact: true }).waitFor();
    const at = 300;
    await scrollToRow(page, at);
    const row = page.locator('.record-row-box', { hasText: title(at) });
    await row.hover();
    await row.getByRole('button', { name: '拖动排序' }).focus();
    await page.keyboard.press('Space');
    await page.locator('.record-row-box.carried').waitFor();
    const shift = () => page.locator('.record-row-box.carried').evaluate((el) => new DOMMatrix(getComputedStyle(el).transform).m42);
    await page.keyboard.press('ArrowDown');
    await expect.poll(shift, patient).toBeGreaterThan(0);
    await page.keyboard.press('Space');
    await expect.poll(async () => (await inboxTitles()).slice(at, at + 2), patient).toEqual([title(at + 1), title(at)]);
    await page.close();
  });

  it('carries a row far down the list onto a project in the sidebar', async () => {
    const page = await open('/inbox');
    await page.getByText(title(0), { exact: true }).waitFor();
    const at = 250;
    const id = (await call<{ id: string; title: string }[]>('list_items', { projectId: null })).find((i) => i.title === title(at))!.id;
    await scrollToRow(page, at);
    const row = page.locator('.record-row-box', { hasText: title(at) });
    await row.hover();
    const grip = await row.getByRole('button', { name: '拖动排序' }).boundingBox();
    const target = await page.getByRole('navigation', { name: 'Main navigation' }).getByText('搬到这里').boundingBox();
    if (!grip || !target) throw new Error('nothing to carry');
    await page.mouse.move(grip.x + grip.width / 2, grip.y + grip.height / 2);
    await page.mouse.down();
    await page.mouse.move(grip.x + 30, grip.y + 10, { steps: 4 });
    await page.mouse.move(target.x + target.width / 2, target.y + target.height / 2, { steps: 12 });
    await page.mouse.up();
    await expect.poll(async () => (await stored(id)).projectId, patient).toBe(projectId);
    await page.close();
  });

  it("scrolls to and flashes a row outside the window when the agent locates it", async () => {
    const page = await open('/today');
    const id = (await call<{ id: string; title: string }[]>('list_items', { projectId: null })).find((i) => i.title === title(380))!.id;
    await page.addScriptTag({ url: '/probe/probe.js', type: 'module' });
    await page.waitForFunction(() => window.tolvikProbe !== undefined);
    await page.evaluate((query) => window.tolvikProbe!.emit('tolvik://agent-trace', { kind: 'locate', query }), `id:${id}`);
    await page.waitForURL(/\/inbox$/);
    const row = page.locator('.touched-row-focused', { hasText: title(380) });
    await row.waitFor();
    await expect.poll(() => row.evaluate((el) => {
      const box = el.getBoundingClientRect();
      return box.top >= 0 && box.bottom <= window.innerHeight;
    }), patient).toBe(true);
    await page.close();
  });
});

describe('faults found in lists, rows, cards and the time sheet', () => {
  it('keeps a quick line the core refuses, with its reason', async () => {
    const gone = await call<string>('create_project', { name: '马上就没了', folderId: null, now: '2026-07-20T08:00' });
    const page = await open(`/project/${gone}`);
    await page.getByRole('button', { name: '在「马上就没了」里新建' }).click();
    await call('purge_project', { id: gone, now: '2026-08-01T09:00' });
    const field = page.getByLabel('新建到 马上就没了');
    await field.fill('不会丢的一行');
    await field.press('Enter');
    await page.locator('.notice-strip').waitFor();
    await expect.poll(() => field.inputValue(), patient).toBe('不会丢的一行');
    const message = await page.locator('.notice-strip .notice-message').textContent();
    expect(message?.length).toBeGreaterThan(0);
    const all = await call<{ title: string }[]>('list_all_items', {});
    expect(all.some((i) => i.title === '不会丢的一行')).toBe(false);
    await page.close();
  });

  it('shows one minute of a task on its timeline newest first, with people and tags by name', async () => {
    const place = await call<string>('create_project', { name: '一分钟', folderId: null, now: '2026-07-20T08:00' });
    const ada = await call<string>('create_person', { name: 'Ada', now: '2026-07-30T08:00' });
    const gone = await call<string>('create_person', { name: '走了的人', now: '2026-07-30T08:00' });
    const tag = await call<string>('create_tag', { name: '要紧', color: 'blue', now: '2026-07-30T08:00' });
    const minute = '2026-07-31T10:00';
    const id = await record('同一分钟', { projectId: place }, minute);
    await call('save_item', { id, saveInput: { patch: { status: 'done' } }, now: minute });
    await call('save_item', { id, saveInput: { patch: { status: 'open' } }, now: minute });
    await call('save_item', { id, saveInput: { peopleIds: [ada, gone], tagIds: [tag] }, now: '2026-07-31T11:00' });
    // A person deleted since is not known to the page: the row keeps the identifier.
    await call('delete_person', { id: gone });
    const page = await open(`/project/${place}/timeline`);
    await page.getByRole('button', { name: '全部记录' }).click();
    const what = () => page.locator('.timeline-entry .timeline-what').allTextContents();
    // One save writes its tags, then its people: the later row is shown first.
    await expect.poll(what, patient).toEqual([`人员定为 Ada, ${gone}`, '标签定为 要紧', '重新打开', '完成', '新建']);
    await page.screenshot({ path: `${shots}timeline-minute.png` });
    await page.close();
  });

  it('wraps a very long title inside the opened card', async () => {
    const long = '很长的标题'.repeat(2000);
    await record(long, { ord: -1 });
    const page = await open('/inbox');
    await page.getByRole('button', { name: `Show details for ${long}` }).click();
    const card = page.locator('.record-card.opened');
    const [cardBox, titleBox] = await Promise.all([card.boundingBox(), card.locator('.card-title-button').boundingBox()]);
    if (!cardBox || !titleBox) throw new Error('no card');
    expect(titleBox.x + titleBox.width).toBeLessThanOrEqual(cardBox.x + cardBox.width);
    expect(cardBox.x + cardBox.width).toBeLessThanOrEqual(1280);
    await page.screenshot({ path: `${shots}long-title.png` });
    await page.close();
  });

  it('keeps the record menu and the time sheet inside the window, and Escape closes the sheet at once', async () => {
    const page = await open('/inbox', { width: 1280, height: 820 });
    await page.getByText(title(0), { exact: true }).waitFor();
    // The lowest row wholly in the window, pressed at its right end: where menu and sheet would run off.
    const lowest = await page.locator('.record-row').evaluateAll((rows) => {
      const inView = rows.map((r) => [r.getBoundingClientRect(), r.querySelector('.card-title')?.textContent ?? ''] as const).filter(([b]) => b.bottom <= 820);
      const [box, name] = inView[inView.length - 1]!;
      return { y: box.top + box.height / 2, name };
    });
    const id = (await call<{ id: string; title: string }[]>('list_items', { projectId: null })).find((i) => i.title === lowest.name)!.id;
    const menu = page.getByRole('menu', { name: `${lowest.name} 的操作` });
    // Pressed where the row stands now: closing the sheet may have moved the list since.
    const row = page.locator('.record-row').filter({ has: page.getByText(lowest.name, { exact: true }) });
    const openMenu = async () => {
      const box = await row.boundingBox();
      if (!box) throw new Error(`${lowest.name} is not on screen`);
      await page.mouse.click(1236, box.y + box.height / 2, { button: 'right' });
      await menu.waitFor();
    };
    await openMenu();
    const inside = async (box: { x: number; y: number; width: number; height: number } | null) =>
      box !== null && box.x >= 0 && box.y >= 0 && box.x + box.width <= 1280 && box.y + box.height <= 820;
    expect(await inside(await menu.boundingBox())).toBe(true);
    await menu.getByRole('menuitem', { name: '时间…' }).click();
    const sheet = page.getByRole('dialog', { name: `${lowest.name} 的时间` });
    await sheet.waitFor();
    expect(await inside(await sheet.boundingBox())).toBe(true);
    await page.keyboard.press('Escape');
    await sheet.waitFor({ state: 'detached' });

    // A custom reminder of -5 writes 1 and the field shows 1.
    await openMenu();
    await menu.getByRole('menuitem', { name: '时间…' }).click();
    await sheet.getByLabel('提醒', { exact: true }).selectOption('custom');
    const amount = sheet.getByLabel('提前多少');
    await amount.fill('-5');
    await expect.poll(async () => (await stored(id)).reminder, patient).toEqual({ rule: 'minutesBefore', minutes: 1 });
    await amount.press('Tab');
    await expect.poll(() => amount.inputValue(), patient).toBe('1');
    await sheet.getByLabel('提前单位').selectOption('hour');
    await amount.fill('0');
    await expect.poll(async () => (await stored(id)).reminder, patient).toEqual({ rule: 'minutesBefore', minutes: 60 });
    await expect.poll(() => amount.inputValue(), patient).toBe('1');
    await page.screenshot({ path: `${shots}time-sheet-corner.png` });
    await page.close();
  });

  it('draws a folded row with a project badge as tall as one without, which is what a row not yet drawn counts as', async () => {
    const place = await call<string>('create_project', { name: '有徽章的项目', folderId: null, now: '2026-07-20T08:00' });
    for (const [n, kind] of (['todo', 'event', 'todo'] as const).entries()) {
      await record(`带徽章的第 ${n} 条`, { projectId: place, kind, at: `2026-08-01T1${n}:00`, duration: kind === 'event' ? 30 : null, ord: -20 - n });
    }
    const heights = (page: Page) => page.locator('.record-row-box').evaluateAll((rows) => rows.map((r) => r.getBoundingClientRect().height));
    const inbox = await open('/inbox');
    await inbox.getByText(title(0), { exact: true }).waitFor();
    const [plain] = new Set(await heights(inbox));
    await inbox.close();
    const today = await open('/today');
    await today.getByText('带徽章的第 2 条', { exact: true }).waitFor();
    expect(await today.locator('.record-row-box .project-badge').count()).toBeGreaterThanOrEqual(3);
    expect(new Set(await heights(today))).toEqual(new Set([plain]));
    await today.close();
  });

  it('names tag chips like people chips, and keeps a daily event listed while it still recurs', async () => {
    await call('create_tag', { name: '家里', color: 'green', now: '2026-07-30T08:00' });
    await record('每天晚上的会', { kind: 'event', at: '2026-07-31T23:00', duration: 60, rrule: 'FREQ=DAILY', ord: -3 });
    await record('昨晚一次的会', { kind: 'event', at: '2026-07-31T23:00', duration: 60, ord: -4 });
    const page = await open('/inbox');
    const chip = page.getByRole('button', { name: '只看 家里 的' });
    await expect(chip.getAttribute('title')).resolves.toBe('家里');
    await page.getByText('每天晚上的会', { exact: true }).waitFor();
    await expect(page.getByText('昨晚一次的会', { exact: true }).count()).resolves.toBe(0);
    await page.close();
  });
});

describe('loading the records', () => {
  async function openCounting(path: string, route?: (page: Page) => Promise<void>) {
    const page = await core.newPage();
    const reads: string[] = [];
    page.on('request', (request) => {
      if (request.url().endsWith('/call/main/list_all_items')) reads.push(request.url());
    });
    await page.clock.setFixedTime(new Date(2026, 7, 1, 9, 30));
    await route?.(page);
    await page.goto(`${core.base()}${path}`);
    return { page, reads };
  }

  it('reads the records once at start, and that one read fills the tasks, notes and events', async () => {
    await record('一读就有的笔记', { kind: 'note', ord: -10 });
    await record('一读就有的日程', { kind: 'event', at: '2026-08-01T15:00', duration: 30, ord: -11 });
    await record('一读就有的任务', { at: '2026-08-01T16:00', ord: -12 });
    const { page, reads } = await openCounting('/inbox');
    for (const name of ['一读就有的笔记', '一读就有的日程', '一读就有的任务']) await page.getByText(name, { exact: true }).waitFor();
    expect(reads).toHaveLength(1);
    await page.close();
  });

  it('shows the failure of the read on Today, and the lists once a read succeeds', async () => {
    let failing = true;
    const { page } = await openCounting('/today', async (p) => {
      await p.route('**/call/main/list_all_items', (route) =>
        failing
          ? route.fulfill({ contentType: 'application/json', body: JSON.stringify({ error: { code: 'db', message: '数据库忙', retryable: true } }) })
          : route.continue(),
      );
    });
    await page.locator('.today-page .list-empty', { hasText: '数据库忙' }).waitFor();
    failing = false;
    await page.getByRole('link', { name: /^Inbox/ }).click();
    await page.getByText('一读就有的笔记', { exact: true }).waitFor();
    await page.getByRole('link', { name: /^Today/ }).click();
    await page.getByText('一读就有的任务', { exact: true }).waitFor();
    await expect(page.locator('.today-page .list-empty').count()).resolves.toBe(0);
    await page.close();
  });
});

describe('a long Inbox opened again', () => {
  it('shows what was written to the core meanwhile: a title changed, a record binned, one created, the rest as before', async () => {
    const renamed = await record('再开之前的名字', { ord: -30 });
    const binned = await record('再开之前就进回收站', { ord: -29 });
    const page = await open('/inbox');
    for (const name of ['再开之前的名字', '再开之前就进回收站', title(0)]) await page.getByText(name, { exact: true }).waitFor(patient);
    await page.locator('nav a[href="/archive"]').click();
    await page.locator('.shelf-page h1').waitFor(patient);
    // Written past the page, as another window would.
    await call('save_item', { id: renamed, saveInput: { patch: { title: '再开之后的名字' } }, now: '2026-08-01T09:00' });
    await call('save_item', { id: binned, saveInput: { deleted: true }, now: '2026-08-01T09:00' });
    await record('再开之前新建的', { ord: -31 });
    await page.locator('nav a[href="/inbox"]').click();
    for (const name of ['再开之后的名字', '再开之前新建的', title(0), title(1)]) await page.getByText(name, { exact: true }).waitFor(patient);
    await page.getByText('再开之前就进回收站', { exact: true }).waitFor({ state: 'detached', ...patient });
    await expect(page.getByText('再开之前的名字', { exact: true }).count()).resolves.toBe(0);
    // In the core's order: the two records ordered before every other come first.
    const firstTitles = await page.locator('.list-page .record-list .card-title').evaluateAll((titles) => titles.slice(0, 2).map((t) => t.textContent));
    expect(firstTitles).toEqual(['再开之前新建的', '再开之后的名字']);
    await page.close();
  });
});
