// The list pages in Chromium against the real core over a seeded database:
// Today's groups against the core's own today rows, quick creation in the
// Inbox, a project's grouped and sorted list, ordering by keyboard, and a
// project's timeline. The page's clock is held at 2026-08-01 09:30.

import { mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { coreSessionForFile } from './coreSession';

const core = coreSessionForFile('tolvik-lists-');
// Screenshots of the pages, to look at after a run.
const shots = join(process.env.TOLVIK_SHOTS ?? join(tmpdir(), 'tolvik-list-shots'), '/');
const today = '2026-08-01';

const call = <T = unknown>(command: string, args: Record<string, unknown> = {}) => core.call<T>(command, args);

interface Seed {
  kind?: 'todo' | 'note' | 'event';
  projectId?: string | null;
  at?: string | null;
  duration?: number | null;
  rrule?: string | null;
  ord: number;
  now?: string;
}

async function record(title: string, seed: Seed): Promise<string> {
  const { kind = 'todo', projectId = null, at = null, duration = null, rrule = null, ord, now = '2026-07-20T08:00' } = seed;
  return call<string>('create_item', {
    item: { projectId, kind, title, body: '', at, duration, rrule, reminder: null, ord },
    now,
  });
}

async function open(path: string): Promise<Page> {
  const page = await core.newPage();
  const problems: string[] = [];
  page.on('pageerror', (error) => problems.push(error.message));
  await page.clock.setFixedTime(new Date(2026, 7, 1, 9, 30));
  await page.setViewportSize({ width: 1100, height: 760 });
  await page.goto(`${core.base()}${path}`);
  await page.getByRole('navigation', { name: 'Main navigation' }).waitFor();
  expect(problems).toEqual([]);
  return page;
}

const ids: Record<string, string> = {};
let projectId = '';

beforeAll(async () => {
  mkdirSync(shots, { recursive: true });
  // Inbox and Today.
  ids.yesterdayNine = await record('昨天九点的电话', { at: '2026-07-31T09:00', ord: 0 });
  ids.twoDaysAgo = await record('前天没做完', { at: '2026-07-30', ord: 1 });
  ids.review = await record('评审会', { kind: 'event', at: '2026-08-01T11:00', duration: 60, ord: 2 });
  ids.todayPlain = await record('今天随手', { at: today, ord: 3 });
  ids.daily = await record('每天早会', { at: '2026-07-28T08:00', rrule: 'FREQ=DAILY', ord: 4 });
  ids.weekly = await record('每周一周会', { at: '2026-07-06T10:00', rrule: 'FREQ=WEEKLY', ord: 5 });
  ids.tomorrow = await record('明天的事', { at: '2026-08-02', ord: 6 });
  ids.note = await record('一条笔记', { kind: 'note', at: today, ord: 7 });
  ids.done = await record('做完了', { at: today, ord: 8 });
  await call('save_item', { id: ids.done, saveInput: { patch: { status: 'done' } }, now: '2026-07-31T18:00' });

  // A project with every kind.
  projectId = await call<string>('create_project', { name: '发布', folderId: null, now: '2026-07-20T08:00' });
  const inProject = (title: string, seed: Omit<Seed, 'projectId'>) => record(title, { ...seed, projectId });
  ids.pLate = await inProject('写发布说明', { at: '2026-08-05T10:00', ord: 0, now: '2026-07-25T09:00' });
  ids.pNote = await inProject('发布清单', { kind: 'note', at: '2026-07-29', ord: 1, now: '2026-07-26T09:00' });
  ids.pUntimed = await inProject('通知客户', { ord: 2, now: '2026-07-27T09:00' });
  ids.pEarly = await inProject('冻结代码', { at: '2026-08-03', ord: 3, now: '2026-07-28T09:00' });
  ids.pEvent = await inProject('发布会', { kind: 'event', at: '2026-08-04T15:00', duration: 90, ord: 4, now: '2026-07-28T10:00' });
  await call('save_item', { id: ids.pEarly, saveInput: { patch: { status: 'done' } }, now: '2026-07-30T17:00' });
  await call('save_item', { id: ids.pEarly, saveInput: { patch: { status: 'open' } }, now: '2026-07-31T09:00' });
  await call('save_item', { id: ids.pUntimed, saveInput: { patch: { at: '2026-08-02' } }, now: '2026-07-31T10:00' });
}, 60_000);

/** Each time group of Today: its label and the titles in it. */
async function todayGroups(page: Page): Promise<[string, string[]][]> {
  await page.locator('.today-line .today-group').first().waitFor();
  return page.locator('.today-line .today-group').evaluateAll((groups) =>
    groups.map((g) => [
      g.querySelector('.time-pill')?.textContent ?? '',
      [...g.querySelectorAll('.record-row-box')].map((row) => row.querySelector('.card-title')?.textContent ?? ''),
    ]),
  );
}

describe('the list pages against the core', () => {
  it('Today shows overdue, timed and unscheduled records in the groups the core bands them into', async () => {
    const page = await open('/today');
    await expect(page.locator('main h1').textContent()).resolves.toBe('Today');
    const groups = await todayGroups(page);
    expect(groups).toEqual([
      ['8:00 AM', ['每天早会']],
      ['9:00 AM', ['昨天九点的电话']],
      ['11:00 AM', ['评审会']],
      ['Unscheduled', ['前天没做完', '今天随手']],
    ]);
    const marker = page.getByRole('separator', { name: 'Current time 9:30 AM' });
    await expect(marker.count()).resolves.toBe(1);
    // The marker stands after the last past group.
    const order = await page.locator('.today-line').evaluate((line) =>
      [...line.querySelectorAll('.time-pill, .now-marker')].map((el) => (el.classList.contains('now-marker') ? 'now' : el.textContent)),
    );
    expect(order).toEqual(['8:00 AM', '9:00 AM', 'now', '11:00 AM', 'Unscheduled']);
    await page.screenshot({ path: `${shots}today.png`, fullPage: true });

    // The same records the core's own today rows hold, with matching bands.
    const rows = await call<{ item: { id: string; title: string }; band: string }[]>('list_today', { today });
    const bandOf = Object.fromEntries(rows.map((r) => [r.item.title, r.band]));
    expect(bandOf).toEqual({
      昨天九点的电话: 'overdue',
      前天没做完: 'overdue',
      每天早会: 'timed',
      评审会: 'timed',
      今天随手: 'unscheduled',
    });
    const shown = groups.flatMap(([label, titles]) => titles.map((t) => [t, label] as const));
    for (const [title, label] of shown) {
      const band = bandOf[title];
      if (band === 'unscheduled') expect(label).toBe('Unscheduled');
      if (band === 'timed') expect(label).not.toBe('Unscheduled');
    }
    expect(shown.map(([t]) => t).sort()).toEqual(Object.keys(bandOf).sort());
    await expect(page.locator('a[href="/today"] .sidebar-count').textContent()).resolves.toBe('5');
    await page.close();
  });

  it('the Inbox creates records from its quick line, and leaves out a blank one', async () => {
    const page = await open('/inbox');
    await page.getByRole('button', { name: '在「收件箱」里新建' }).click();
    const field = page.getByLabel('新建到 收件箱');
    await field.fill('买牛奶');
    await field.press('Enter');
    await page.getByText('买牛奶', { exact: true }).waitFor();
    await expect(field.inputValue()).resolves.toBe('');
    await page.getByRole('group', { name: '新建什么' }).getByRole('button', { name: '笔记' }).click();
    await field.fill('   ');
    await field.press('Enter');
    await field.fill('想法一则');
    await field.press('Enter');
    await page.getByText('想法一则', { exact: true }).waitFor();
    await field.press('Escape');
    await page.getByRole('button', { name: '在「收件箱」里新建' }).waitFor();

    const inbox = await call<{ title: string; kind: string; ord: number }[]>('list_items', { projectId: null });
    const created = inbox.filter((i) => i.title === '买牛奶' || i.title === '想法一则').map((i) => [i.title, i.kind, i.ord]);
    expect(created).toEqual([
      ['买牛奶', 'todo', 9],
      ['想法一则', 'note', 10],
    ]);
    expect(inbox.some((i) => i.title.trim() === '')).toBe(false);
    await page.screenshot({ path: `${shots}inbox.png`, fullPage: true });
    await page.close();
  });

  it('a project list groups by kind and sorts by time', async () => {
    const page = await open(`/project/${projectId}`);
    await page.getByText('写发布说明', { exact: true }).waitFor();
    await page.getByRole('button', { name: '排序：添加顺序' }).click();
    await page.getByRole('menu', { name: '排序方式' }).getByRole('menuitem', { name: '按时间' }).click();
    await page.getByRole('button', { name: '分组：不分组' }).click();
    await page.getByRole('menu', { name: '分组方式' }).getByRole('menuitem', { name: '按类型' }).click();
    const groups = await page.locator('.record-group').evaluateAll((sections) =>
      sections.map((s) => [
        s.querySelector('.record-group-heading')?.textContent ?? '',
        [...s.querySelectorAll('.card-title')].map((t) => t.textContent),
      ]),
    );
    expect(groups).toEqual([
      ['任务3', ['通知客户', '冻结代码', '写发布说明']],
      ['笔记1', ['发布清单']],
      ['事件1', ['发布会']],
    ]);
    // Grouped or sorted lists are not ordered by hand.
    await expect(page.getByRole('button', { name: '拖动排序' }).count()).resolves.toBe(0);
    await page.screenshot({ path: `${shots}project.png`, fullPage: true });
    await page.close();
  });

  it('ordering by keyboard writes the new order', async () => {
    const page = await open(`/project/${projectId}`);
    const titles = () => page.locator('.record-group .card-title').allTextContents();
    await expect.poll(titles).toEqual(['写发布说明', '发布清单', '通知客户', '冻结代码', '发布会']);
    const grip = page.getByRole('button', { name: '拖动排序' }).first();
    await grip.focus();
    const carriedShift = () =>
      page.locator('.record-row-box.carried').evaluate((el) => new DOMMatrix(getComputedStyle(el).transform).m42);
    await page.keyboard.press('Space');
    await page.locator('.record-row-box.carried').waitFor();
    // Each step lands once the sensor has measured the rows again.
    await page.keyboard.press('ArrowDown');
    await expect.poll(carriedShift).toBeGreaterThan(0);
    const oneStep = await carriedShift();
    await page.keyboard.press('ArrowDown');
    await expect.poll(carriedShift).toBeGreaterThan(oneStep);
    await page.keyboard.press('Space');
    await expect.poll(titles).toEqual(['发布清单', '通知客户', '写发布说明', '冻结代码', '发布会']);
    const stored = await call<{ title: string }[]>('list_items', { projectId });
    expect(stored.map((i) => i.title)).toEqual(['发布清单', '通知客户', '写发布说明', '冻结代码', '发布会']);
    await page.close();
  });

  it('a sortable row is as tall as its folded card whatever line height the text has', async () => {
    // The window counts every row as a folded card until it is measured; a
    // grip with a line box of its own made rows taller where the font's line
    // is taller, and every row coming in was measured and the window drawn again.
    const page = await open('/inbox');
    await page.addStyleTag({ content: 'body { line-height: 3 }' });
    await page.locator('.record-row-box.sortable').first().waitFor();
    const boxes = await page.locator('.record-row-box.sortable').evaluateAll((rows) =>
      rows.map((row) => {
        const card = row.querySelector('.record-card:not(.opened)');
        const grip = row.querySelector('.record-grip');
        return [row.getBoundingClientRect().height, card?.getBoundingClientRect().height, grip?.getBoundingClientRect().height];
      }),
    );
    expect(boxes.length).toBeGreaterThan(0);
    for (const box of boxes) expect(box).toEqual([34, 34, 34]);
    await page.close();
  });

  it("a project's timeline shows creations and status changes, newest first", async () => {
    const page = await open(`/project/${projectId}/timeline`);
    const rows = () =>
      page.locator('.timeline-entry').evaluateAll((entries) =>
        entries.map((e) => [
          e.querySelector('.timeline-time')?.textContent,
          e.querySelector('.timeline-title')?.textContent,
          e.querySelector('.timeline-what')?.textContent,
        ]),
      );
    await page.locator('.timeline-entry').first().waitFor();
    expect(await rows()).toEqual([
      ['Jul 31', '通知客户', '时间定为 Aug 2'],
      ['Jul 31', '冻结代码', '重新打开'],
      ['Jul 30', '冻结代码', '完成'],
      ['Jul 29', '发布清单', '笔记'],
      ['Jul 28', '发布会', '新建'],
      ['Jul 28', '冻结代码', '新建'],
      ['Jul 27', '通知客户', '新建'],
      ['Jul 26', '发布清单', '新建'],
      ['Jul 25', '写发布说明', '新建'],
    ]);
    await page.screenshot({ path: `${shots}timeline.png`, fullPage: true });
    await page.close();
  });

  it('the grip carries a record out of its list onto the Inbox without reordering the list', async () => {
    const page = await open(`/project/${projectId}`);
    const titles = () => page.locator('.record-group .card-title').allTextContents();
    await expect.poll(titles).toEqual(['发布清单', '通知客户', '写发布说明', '冻结代码', '发布会']);
    const row = page.locator('.record-row-box', { hasText: '冻结代码' });
    await row.hover();
    const grip = await row.getByRole('button', { name: '拖动排序' }).boundingBox();
    const inbox = await page.getByRole('navigation', { name: 'Main navigation' }).getByRole('link', { name: /^Inbox/ }).boundingBox();
    if (!grip || !inbox) throw new Error('nothing to drag');
    await page.mouse.move(grip.x + grip.width / 2, grip.y + grip.height / 2);
    await page.mouse.down();
    // Up across the rows first, still inside the list's column, then out to the sidebar.
    await page.mouse.move(grip.x + 20, grip.y - 60, { steps: 6 });
    await page.mouse.move(inbox.x + inbox.width / 2, inbox.y + inbox.height / 2, { steps: 12 });
    await page.mouse.up();
    await expect.poll(titles).toEqual(['发布清单', '通知客户', '写发布说明', '发布会']);
    const stored = await call<{ title: string }[]>('list_items', { projectId });
    expect(stored.map((i) => i.title)).toEqual(['发布清单', '通知客户', '写发布说明', '发布会']);
    // No order was written: the row kept the place the keyboard gave it.
    const inboxItems = await call<{ title: string; ord: number }[]>('list_items', { projectId: null });
    expect(inboxItems.find((i) => i.title === '冻结代码')?.ord).toBe(3);
    await page.close();
  });

  it('the pointer orders rows within the list: the drop row is the one nearest the dragged row', async () => {
    const page = await open(`/project/${projectId}`);
    const titles = () => page.locator('.record-group .card-title').allTextContents();
    await expect.poll(titles).toEqual(['发布清单', '通知客户', '写发布说明', '发布会']);
    const first = page.locator('.record-row-box', { hasText: '发布清单' });
    const third = await page.locator('.record-row-box', { hasText: '写发布说明' }).boundingBox();
    await first.hover();
    const grip = await first.getByRole('button', { name: '拖动排序' }).boundingBox();
    if (!grip || !third) throw new Error('nothing to drag');
    const x = grip.x + grip.width / 2;
    await page.mouse.move(x, grip.y + grip.height / 2);
    await page.mouse.down();
    await page.mouse.move(x, third.y + third.height / 2 + 2, { steps: 10 });
    await page.mouse.up();
    await expect.poll(titles).toEqual(['通知客户', '写发布说明', '发布清单', '发布会']);
    const stored = await call<{ title: string }[]>('list_items', { projectId });
    expect(stored.map((i) => i.title)).toEqual(['通知客户', '写发布说明', '发布清单', '发布会']);
    await page.close();
  });
});
