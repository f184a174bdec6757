// Record rows in Chromium against the real core: every change made through
// the card, the record menu, the time sheet and the badge is read back with
// `get_item`; a write the core refuses puts the stored values back.

import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import type { Item, Tag } from '../../shared/bindings';
import { coreSessionForFile } from './coreSession';
import { inkedPixels } from './inked';

const core = coreSessionForFile('tolvik-rows-', { hostPages: ['tests/browser/hosts/rows.html'] });
const shots = process.env.TOLVIK_SHOTS_DIR ?? '';
const now = '2026-08-01T10:15';

/** One command straight to the driver, as another window would send it. */
const call = <T = unknown>(command: string, args: Record<string, unknown> = {}) => core.call<T>(command, args);

const stored = (id: string) => call<Item>('get_item', { id });

async function shot(page: Page, name: string): Promise<void> {
  if (!shots) return;
  mkdirSync(shots, { recursive: true });
  await page.screenshot({ path: join(shots, `${name}.png`) });
}

/** How many of the pixels drawn in the box of `locator` are darker than the light greys of the page behind it. */
const inked = (page: Page, locator: ReturnType<Page['locator']>) => inkedPixels(page, locator, 600);

async function openRows(): Promise<Page> {
  const page = await core.newPage();
  const problems: string[] = [];
  page.on('pageerror', (error) => problems.push(error.message));
  await page.setViewportSize({ width: 900, height: 640 });
  await page.goto(`${core.base()}/tests/browser/hosts/rows.html`);
  await page.waitForFunction(() => window.tolvikRows !== undefined);
  expect(problems).toEqual([]);
  return page;
}

describe('record rows against the core', () => {
  it('renames, stars, sets people, a new tag, the time and moves a record, each kept by the core', async () => {
    const home = await call<string>('create_project', { name: '家里', folderId: null, now });
    const work = await call<string>('create_project', { name: '工作', folderId: null, now });
    const ada = await call<string>('create_person', { name: 'ada lovelace', now });
    const id = await call<string>('create_item', {
      item: { projectId: home, kind: 'todo', title: '写周报', body: '周五之前发出去', ord: 1 },
      now,
    });
    const page = await openRows();
    const toggle = page.getByRole('button', { name: 'Show details for 写周报' });
    await toggle.waitFor();
    await shot(page, 'card-closed');

    await toggle.click();
    await page.getByRole('button', { name: '写周报', exact: true }).click();
    await page.getByLabel('重命名 写周报').fill('写月报');
    await page.keyboard.press('Enter');
    await expect.poll(async () => (await stored(id)).title).toBe('写月报');

    await page.getByRole('button', { name: 'Star 写月报' }).click();
    await expect.poll(async () => (await stored(id)).starred).toBe(true);

    const body = page.locator('.record-card [contenteditable="true"]');
    await body.click();
    await page.keyboard.press('End');
    await page.keyboard.type('，附上数据');
    await page.mouse.click(850, 600);
    await expect.poll(async () => (await stored(id)).body).toBe('周五之前发出去，附上数据');

    await page.getByRole('button', { name: '加人员' }).click();
    await page.getByRole('dialog', { name: '找人或新建' }).getByRole('button', { name: 'ada lovelace' }).click();
    await expect.poll(async () => (await stored(id)).peopleIds).toEqual([ada]);
    await page.keyboard.press('Escape');

    await page.getByRole('button', { name: '加标签' }).click();
    await page.getByRole('searchbox', { name: '找标签或新建' }).fill('月报');
    await page.keyboard.press('Enter');
    await expect.poll(async () => (await stored(id)).tagIds).toHaveLength(1);
    const tags = await call<Tag[]>('list_tags', {});
    expect(tags.map((t) => [t.id, t.name])).toEqual([[(await stored(id)).tagIds[0], '月报']]);
    await page.keyboard.press('Escape');
    await page.getByRole('button', { name: '换人员，现在有 ada lovelace' }).waitFor();
    await page.getByRole('button', { name: '换标签，现在有 月报' }).waitFor();
    await shot(page, 'card-opened');

    await page.locator('.record-row').first().click({ button: 'right', position: { x: 200, y: 20 } });
    const menu = page.getByRole('menu', { name: '写月报 的操作' });
    await menu.waitFor();
    await shot(page, 'record-menu');
    await menu.getByRole('menuitem', { name: '时间…' }).click();
    const sheet = page.getByRole('dialog', { name: '写月报 的时间' });
    await sheet.getByLabel('时间的日期').fill('2026-08-03');
    await expect.poll(async () => (await stored(id)).at).toBe('2026-08-03');
    await sheet.getByLabel('时间的时间').fill('09:30');
    await expect.poll(async () => (await stored(id)).at).toBe('2026-08-03T09:30');
    await sheet.getByLabel('时长').selectOption('90');
    await expect.poll(async () => (await stored(id)).duration).toBe(90);
    await sheet.getByLabel('重复', { exact: true }).selectOption('weekly');
    await expect.poll(async () => (await stored(id)).rrule).toBe('FREQ=WEEKLY');
    await sheet.getByLabel('提醒', { exact: true }).selectOption('custom');
    await sheet.getByLabel('提前多少').fill('2');
    await sheet.getByLabel('提前单位').selectOption('hour');
    await expect.poll(async () => (await stored(id)).reminder).toEqual({ rule: 'minutesBefore', minutes: 120 });
    await shot(page, 'time-sheet');
    await sheet.getByRole('button', { name: '关掉' }).click();
    await page.getByRole('img', { name: '每周重复' }).waitFor();
    await page.getByRole('img', { name: '提前 2 小时提醒' }).waitFor();

    await page.getByRole('button', { name: '换个项目，现在在「家里」' }).click();
    await page.getByRole('dialog', { name: '换到哪个项目' }).getByRole('button', { name: '工作' }).click();
    await expect.poll(async () => (await stored(id)).projectId).toBe(work);
    await page.getByRole('button', { name: '换个项目，现在在「工作」' }).waitFor();

    // Carried by its folded line onto a drop target: pressed, moved past 4 px, let go there.
    await page.getByRole('button', { name: 'Hide details for 写月报' }).click();
    const line = await page.getByRole('button', { name: 'Show details for 写月报' }).boundingBox();
    const target = await page.getByTestId('inbox-target').boundingBox();
    await page.mouse.move(line!.x + 200, line!.y + line!.height / 2);
    await page.mouse.down();
    await page.mouse.move(line!.x + 205, line!.y + line!.height / 2 - 5, { steps: 2 });
    await page.mouse.move(target!.x + 20, target!.y + target!.height / 2, { steps: 4 });
    await page.mouse.up();
    await expect.poll(async () => (await stored(id)).projectId).toBeNull();
    // The row stays as it was.
    await page.getByRole('button', { name: 'Show details for 写月报' }).waitFor();
    await page.close();
  });

  it('a write the core refuses puts the stored values back and shows the message', async () => {
    const keep = await call<string>('create_project', { name: '长期', folderId: null, now });
    const gone = await call<string>('create_project', { name: '临时', folderId: null, now });
    const kept = await call<string>('create_item', { item: { projectId: keep, kind: 'note', title: '留着的笔记', body: '', ord: 2 }, now });
    const purged = await call<string>('create_item', { item: { projectId: null, kind: 'todo', title: '会被清掉', body: '', ord: 3 }, now });
    await call('create_item', {
      item: { projectId: keep, kind: 'event', title: '搬家', body: '', at: '2026-12-30', duration: 4320, ord: 5 },
      now,
    });
    const page = await openRows();
    await page.getByRole('button', { name: 'Show details for 会被清掉' }).waitFor();
    await page.getByRole('button', { name: 'Show details for note 留着的笔记' }).waitFor();
    await shot(page, 'rows-folded');

    // Purged behind the page's back: the save is refused and the row goes.
    await call('purge_item', { id: purged, now });
    await page.getByRole('checkbox', { name: 'Mark 会被清掉 as done' }).click();
    await page.getByRole('status').getByText(`找不到记录：${purged}`).waitFor();
    await page.getByRole('button', { name: 'Show details for 会被清掉' }).waitFor({ state: 'detached' });

    // A project purged behind the page's back: the move is refused and the badge shows the stored place again.
    await call('purge_project', { id: gone, now });
    const noteRow = page.locator('.record-row', { hasText: '留着的笔记' });
    await noteRow.getByRole('button', { name: '换个项目，现在在「长期」' }).click();
    await page.getByRole('dialog', { name: '换到哪个项目' }).getByRole('button', { name: '临时' }).click();
    await page.getByRole('status').getByText(`找不到项目：${gone}`).waitFor();
    await noteRow.getByRole('button', { name: '换个项目，现在在「长期」' }).waitFor();
    expect((await stored(kept)).projectId).toBe(keep);
    await page.close();
  });

  it('refuses a reminder whose moment has no date, says so, and keeps the stored one', async () => {
    const cases = [
      { title: '远提醒一', amount: '1100000', unit: 'day', message: '提醒 不能有 超出范围的提前量 1100000 天', kept: { rule: 'daysBefore', days: 2 } },
      { title: '远提醒二', amount: '1000000000', unit: 'day', message: '提醒 不能有 超出范围的提前量 1000000000 天', kept: { rule: 'daysBefore', days: 2 } },
      { title: '远提醒三', amount: '10000000000000', unit: 'minute', message: '提醒 不能有 超出范围的提前量 10000000000000 分钟', kept: { rule: 'minutesBefore', minutes: 2 } },
    ];
    const ids = new Map<string, string>();
    for (const [i, c] of cases.entries()) {
      const item = { projectId: null, kind: 'todo', title: c.title, body: '', at: '2026-08-01T10:00', reminder: { rule: 'daysBefore', days: 2 }, ord: 30 + i };
      ids.set(c.title, await call<string>('create_item', { item, now }));
    }
    const page = await openRows();
    for (const c of cases) {
      await page.locator('.record-row', { hasText: c.title }).click({ button: 'right', position: { x: 200, y: 20 } });
      await page.getByRole('menu', { name: `${c.title} 的操作` }).getByRole('menuitem', { name: '时间…' }).click();
      const sheet = page.getByRole('dialog', { name: `${c.title} 的时间` });
      await sheet.getByLabel('提前单位').selectOption(c.unit);
      await expect.poll(async () => (await stored(ids.get(c.title)!)).reminder).toEqual(c.kept);
      await sheet.getByLabel('提前多少').fill(c.amount);
      await page.getByRole('status').getByText(c.message).waitFor();
      expect((await stored(ids.get(c.title)!)).reminder).toEqual(c.kept);
      await shot(page, `reminder-refused-${c.unit}`);
      await sheet.getByRole('button', { name: '关掉' }).click();
    }
    await page.close();
  });

  it('draws the icons of the Inbox rows, the grip only under the pointer, and checks a task off from its box', async () => {
    const task = await call<string>('create_item', { item: { projectId: null, kind: 'todo', title: '交房租', body: '', ord: 11 }, now });
    await call('create_item', { item: { projectId: null, kind: 'note', title: '随手记', body: '', ord: 12 }, now });
    await call('create_item', { item: { projectId: null, kind: 'event', title: '年会', body: '', at: '2099-01-20T18:00', duration: 120, ord: 13 }, now });
    const page = await core.newPage();
    await page.setViewportSize({ width: 1000, height: 760 });
    await page.goto(`${core.base()}/inbox`);
    const row = (title: string) => page.locator('.record-row-box', { hasText: title });
    await row('年会').waitFor();
    await page.mouse.move(990, 750);
    for (const [title, icon] of [
      ['随手记', 'pen-line'],
      ['年会', 'calendar-days'],
    ]) {
      const drawn = row(title!).locator(`.card-leading [data-icon="${icon}"]`);
      expect([title, await drawn.count(), (await inked(page, drawn)) > 10]).toEqual([title, 1, true]);
    }
    const grip = row('交房租').locator('.record-grip [data-icon="grip-vertical"]');
    expect(await inked(page, grip)).toBe(0);
    await row('交房租').hover();
    await expect.poll(() => inked(page, grip)).toBeGreaterThan(10);

    await row('交房租').getByRole('checkbox', { name: 'Mark 交房租 as done' }).click();
    await expect.poll(async () => (await stored(task)).status).toBe('done');
    await page.close();
  });

  it('shows a record in the kind popover, held inside the window', async () => {
    const id = await call<string>('create_item', {
      item: { projectId: null, kind: 'event', title: '看牙医', body: '', at: '2026-08-04T15:00', duration: 60, ord: 4 },
      now,
    });
    const page = await core.newPage();
    await page.setViewportSize({ width: 1000, height: 760 });
    await page.goto(`${core.base()}/tests/browser/hosts/rows.html?popover=${id}`);
    const popover = page.getByRole('dialog', { name: '记录' });
    await popover.getByRole('button', { name: 'Hide details for event 看牙医' }).waitFor();
    const box = await popover.boundingBox();
    expect(box).not.toBeNull();
    // Asked for at (900, 700): moved left to end 8 px short, lifted to end 8 px above the bottom.
    expect(box!.x).toBe(1000 - 428);
    expect(Math.round(box!.y + box!.height)).toBe(760 - 8);
    await expect(popover.getByRole('button', { name: '事件' }).getAttribute('aria-pressed')).resolves.toBe('true');
    await shot(page, 'kind-popover');
    await page.close();
  });
});
