// What must fit where, in Chromium against the real core: a folded row's
// title, project badge and date label on one line whatever the project's
// name; done rows under the open ones; the Today pill's label inside its
// padding; a question of the bin on one line; the time sheet's date and time
// beside their label, an empty one drawn empty; and the add-people title out
// of the way of its picker. The page's clock is held at 2026-08-01 09:30.

import { mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Locator, Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { coreSessionForFile } from './coreSession';
import { inkedPixels } from './inked';

const core = coreSessionForFile('tolvik-fit-');
const shots = join(process.env.TOLVIK_SHOTS ?? join(tmpdir(), 'tolvik-fit-shots'), '/');
const now = '2026-07-31T08:00';

const call = <T = unknown>(command: string, args: Record<string, unknown> = {}) => core.call<T>(command, args);

const task = (title: string, projectId: string | null, at: string | null, ord: number) =>
  call<string>('create_item', { item: { projectId, kind: 'todo', title, body: '', at, duration: null, rrule: null, reminder: null, ord }, now });

async function open(path: string, width: number, height = 760): Promise<Page> {
  const page = await core.newPage();
  const problems: string[] = [];
  page.on('pageerror', (error) => problems.push(error.message));
  await page.clock.setFixedTime(new Date(2026, 7, 1, 9, 30));
  await page.setViewportSize({ width, height });
  await page.goto(`${core.base()}${path}`);
  await page.getByRole('navigation', { name: 'Main navigation' }).waitFor();
  expect(problems).toEqual([]);
  return page;
}

/** A name of `length` characters, Chinese as people write them. */
const nameOf = (length: number) => '季度产品发布与市场推广协同项目'.repeat(Math.ceil(length / 15)).slice(0, length);

interface FoldedLine {
  card: { left: number; right: number };
  title: { left: number; right: number; shown: number; whole: number };
  badge: { left: number; right: number; width: number; nameCut: boolean };
  trailing: { left: number; right: number };
  windowWidth: number;
}

/** Where the parts of the folded card of `title` stand. */
async function foldedLine(page: Page, title: string): Promise<FoldedLine> {
  const card = page.locator('.record-card', { has: page.getByRole('button', { name: `Show details for ${title}`, exact: true }) });
  await card.waitFor();
  return card.evaluate((el) => {
    const box = (part: Element) => part.getBoundingClientRect();
    const textWidth = (part: Element) => {
      const range = document.createRange();
      range.selectNodeContents(part);
      return range.getBoundingClientRect().width;
    };
    const titleEl = el.querySelector('.card-title')!;
    const badgeEl = el.querySelector('.project-badge')!;
    const nameEl = badgeEl.querySelector('.card-badge-name')!;
    const trailingEl = el.querySelector('.card-trailing')!;
    return {
      card: { left: box(el).left, right: box(el).right },
      // Fractions count: a title a hundredth of a pixel short of its text already ends in an ellipsis.
      title: { left: box(titleEl).left, right: box(titleEl).right, shown: box(titleEl).width, whole: textWidth(titleEl) },
      badge: { left: box(badgeEl).left, right: box(badgeEl).right, width: box(badgeEl).width, nameCut: nameEl.scrollWidth > nameEl.clientWidth },
      trailing: { left: box(trailingEl).left, right: box(trailingEl).right },
      windowWidth: window.innerWidth,
    };
  });
}

/** The lines a block of text is laid out in. */
const linesOf = (locator: Locator) =>
  locator.evaluate((el) => {
    const range = document.createRange();
    range.selectNodeContents(el);
    return new Set([...range.getClientRects()].map((r) => Math.round(r.top))).size;
  });

/** How many pixels in the left part of `locator`'s box are darker than the light greys around them. */
const inkedLeft = (page: Page, locator: Locator, part: number) => inkedPixels(page, locator, 450, part);

const places: Record<number, string> = {};
let shortProject = '';

beforeAll(async () => {
  mkdirSync(shots, { recursive: true });
  for (const length of [40, 80]) {
    places[length] = await call<string>('create_project', { name: nameOf(length), folderId: null, now });
    await task(`写周报${length}`, places[length]!, '2026-08-01T11:00', 0);
    await task(`${'把发布说明改到第三版然后发给所有人'.repeat(6)}${length}`, places[length]!, '2026-08-01T15:00', 1);
  }
  shortProject = await call<string>('create_project', { name: '家务', folderId: null, now });
  await task('洗衣服', shortProject, null, 0);
  const done = await task('买菜', shortProject, null, 1);
  await call('save_item', { id: done, saveInput: { patch: { status: 'done' } }, now });
  await task('没有时间的事', null, null, 5);
  await task('今天哪个时候都行', null, '2026-08-01', 6);
}, 60_000);

describe('what fits on a line', () => {
  it('a long project name gives way to the title, and the date label stays in the window', async () => {
    const cases = [
      { width: 1000, length: 40 },
      { width: 1000, length: 80 },
      { width: 1400, length: 80 },
    ];
    for (const { width, length } of cases) {
      for (const path of ['/today', `/project/${places[length]}`]) {
        const page = await open(path, width);
        const where = `${path} at ${width} px, a name of ${length}`;
        const short = await foldedLine(page, `写周报${length}`);
        // A short title is shown whole; the badge stands between it and the date, cut with an ellipsis.
        expect(short.title.whole, where).toBeLessThanOrEqual(short.title.shown);
        expect(short.badge.nameCut, where).toBe(true);
        expect(short.badge.left, where).toBeGreaterThanOrEqual(short.title.right - 0.5);
        expect(short.badge.right, where).toBeLessThanOrEqual(short.trailing.left + 0.5);
        expect(short.trailing.right, where).toBeLessThanOrEqual(Math.min(short.card.right, short.windowWidth) + 0.5);
        // A title longer than the line keeps all the room but the badge's icon and ellipsis.
        const long = await foldedLine(page, `${'把发布说明改到第三版然后发给所有人'.repeat(6)}${length}`);
        expect(long.badge.width, where).toBeLessThan(60);
        expect(long.title.shown, where).toBeGreaterThan(width / 3);
        expect(long.trailing.right, where).toBeLessThanOrEqual(Math.min(long.card.right, long.windowWidth) + 0.5);
        if (width === 1000 && length === 80) await page.screenshot({ path: `${shots}long-badge${path === '/today' ? '-today' : '-project'}.png` });
        await page.close();
      }
    }
  });

  it("lines the done rows up with the open rows above them, in a list ordered by hand or by time", async () => {
    const page = await open(`/project/${shortProject}`, 1000);
    await page.getByRole('button', { name: /已完成/ }).click();
    const left = (title: string) =>
      page.getByRole('button', { name: `Show details for ${title}`, exact: true }).evaluate((el) => el.closest('.record-card')!.getBoundingClientRect().left);
    await expect.poll(() => left('买菜')).toBe(await left('洗衣服'));
    await page.screenshot({ path: `${shots}done-rows.png` });
    await page.getByRole('button', { name: /^排序：/ }).click();
    await page.getByRole('menuitem', { name: '按时间' }).click();
    await expect.poll(() => page.locator('.record-grip').count()).toBe(0);
    await expect.poll(() => left('买菜')).toBe(await left('洗衣服'));
    await page.close();
  });

  it("pads every Today pill's label on both sides", async () => {
    const page = await open('/today', 960, 640);
    await page.locator('.time-pill', { hasText: 'Unscheduled' }).waitFor();
    const sides = await page.locator('.time-pill').evaluateAll((pills) =>
      pills.map((pill) => {
        const range = document.createRange();
        range.selectNodeContents(pill);
        const text = range.getBoundingClientRect();
        const box = pill.getBoundingClientRect();
        return { label: pill.textContent, left: Math.round(text.left - box.left), right: Math.round(box.right - text.right) };
      }),
    );
    expect(sides.map((s) => s.label)).toContain('Unscheduled');
    for (const side of sides) {
      expect(side.left, side.label!).toBeGreaterThanOrEqual(6);
      expect(side.right, side.label!).toBeGreaterThanOrEqual(6);
    }
    await page.screenshot({ path: `${shots}today-pills.png` });
    await page.close();
  });

  it("keeps the bin's questions on one line", async () => {
    const folder = await call<string>('create_folder', { name: '旧文件夹', now });
    for (const name of ['旧甲', '旧乙']) await call('create_project', { name, folderId: folder, now });
    await call('set_folder_status', { id: folder, status: 'trashed', now });
    const binned = await task('扔掉的', null, null, 9);
    await call('save_item', { id: binned, saveInput: { deleted: true }, now });
    const page = await open('/trash', 960, 640);
    const asks = [
      { open: page.getByRole('button', { name: '清空回收站' }), body: /回收站里的 \d+ 组列表和 \d+ 条记录都会被删掉，拿不回来了。/ },
      { open: page.getByRole('button', { name: '彻底删除' }).first(), body: '这个文件夹和它里面的 2 个项目都会被删掉，拿不回来了。' },
    ];
    for (const ask of asks) {
      await ask.open.click();
      const dialog = page.getByRole('alertdialog');
      const body = dialog.locator('.confirm-body');
      await expect.poll(() => body.textContent()).toMatch(ask.body);
      expect(await linesOf(body), await body.textContent() ?? '').toBe(1);
      await page.screenshot({ path: `${shots}bin-question-${asks.indexOf(ask)}.png` });
      await dialog.getByRole('button', { name: '取消' }).click();
    }
    await page.close();
  });

  it('puts the date and the time beside their label, draws an empty one empty, and keeps the add title off the picker', async () => {
    const page = await open('/inbox', 960, 640);
    const row = page.locator('.record-row-box', { hasText: '没有时间的事' });
    await row.click({ button: 'right', position: { x: 200, y: 14 } });
    await page.getByRole('menuitem', { name: '时间…' }).click();
    const sheet = page.getByRole('dialog', { name: '没有时间的事 的时间' });
    const date = sheet.getByLabel('时间的日期');
    const time = sheet.getByLabel('时间的时间');
    const placed = () =>
      sheet.evaluate((el) => {
        const at = (label: string) => el.querySelector(`[aria-label="${label}"]`)!.getBoundingClientRect();
        const [label, date, time] = [el.querySelector('.sheet-when .sheet-label')!.getBoundingClientRect(), at('时间的日期'), at('时间的时间')];
        const sheet = el.getBoundingClientRect();
        return {
          oneLine: [date, time].every((box) => Math.abs(box.top + box.height / 2 - (label.top + label.height / 2)) < 2),
          inside: date.left >= label.right && time.left >= date.right && time.right <= sheet.right,
        };
      });
    await expect.poll(placed).toEqual({ oneLine: true, inside: true });
    // Empty and not being filled in, neither field draws anything; focused, the date shows its fields to type into.
    await page.mouse.move(5, 5);
    const blank = [await inkedLeft(page, date, 0.7), await inkedLeft(page, time, 0.6)];
    await page.screenshot({ path: `${shots}time-sheet-empty.png` });
    await date.focus();
    expect(await inkedLeft(page, date, 0.7)).toBeGreaterThan(20);
    expect(blank).toEqual([0, 0]);
    await date.fill('2026-08-03');
    await time.fill('09:30');
    await expect.poll(placed).toEqual({ oneLine: true, inside: true });
    await page.mouse.move(5, 5);
    expect(await inkedLeft(page, time, 0.6)).toBeGreaterThan(20);
    await page.screenshot({ path: `${shots}time-sheet-set.png` });
    await page.keyboard.press('Escape');
    await expect.poll(() => sheet.count()).toBe(0);

    // The add button's title is its text, but not while its picker stands under the pointer.
    await page.getByRole('button', { name: 'Show details for 没有时间的事', exact: true }).click();
    const add = page.getByRole('button', { name: '加人员', exact: true });
    await expect(add.getAttribute('title')).resolves.toBe('加人员');
    await add.click();
    await page.getByRole('dialog', { name: '找人或新建' }).waitFor();
    await expect(add.getAttribute('title')).resolves.toBeNull();
    await page.mouse.move(5, 5);
    await expect.poll(() => add.getAttribute('title')).toBe('加人员');
    await page.close();
  });
});
