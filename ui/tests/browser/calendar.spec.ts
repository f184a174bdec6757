// The calendar page in Chromium against the real core: records are seeded
// through the page's own command client, gestures are made with the
// pointer, and what they wrote is read back from the core.

import { mkdirSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import type { Item, NewItemInput } from '../../shared/bindings';
import { coreSessionForFile } from './coreSession';

const core = coreSessionForFile('tolvik-calendar-');
const shots = join(tmpdir(), 'tolvik-calendar-shots');
mkdirSync(shots, { recursive: true });

// The page's clock reads this as its local now (the browser runs in the test's zone).
const now = new Date(2026, 7, 12, 10, 0);

async function withProbe(page: Page): Promise<void> {
  await page.addScriptTag({ url: '/probe/probe.js', type: 'module' });
  await page.waitForFunction(() => window.tolvikProbe !== undefined);
}

async function openCalendar(seed: Partial<NewItemInput>[] = [], clock: Date = now): Promise<{ page: Page; ids: string[] }> {
  const page = await core.newPage();
  await page.setViewportSize({ width: 1280, height: 860 });
  await page.clock.setFixedTime(clock);
  const problems: string[] = [];
  page.on('pageerror', (error) => problems.push(error.message));
  await page.goto(`${core.base()}/today`);
  await withProbe(page);
  const ids = await page.evaluate(async (inputs) => {
    const { commandClient, unwrapResult } = window.tolvikProbe!;
    const made: string[] = [];
    for (const input of inputs) {
      made.push(
        await unwrapResult(
          commandClient.createItem({ projectId: null, kind: 'event', title: '', body: '', ord: 0, ...input }, '2026-08-01T09:00'),
        ),
      );
    }
    return made;
  }, seed);
  await page.goto(`${core.base()}/calendar`);
  await page.locator('.calendar-title').waitFor();
  await withProbe(page);
  expect(problems).toEqual([]);
  return { page, ids };
}

async function stored(page: Page, id: string): Promise<Item> {
  return page.evaluate(async (itemId) => {
    const { commandClient, unwrapResult } = window.tolvikProbe!;
    return unwrapResult(commandClient.getItem(itemId));
  }, id);
}

async function allItems(page: Page): Promise<Item[]> {
  return page.evaluate(async () => {
    const { commandClient, unwrapResult } = window.tolvikProbe!;
    return unwrapResult(commandClient.listAllItems());
  });
}

async function centre(page: Page, selector: string): Promise<{ x: number; y: number }> {
  const box = await page.locator(selector).first().boundingBox();
  if (!box) throw new Error(`${selector} is not on screen`);
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

/** A point in an hour column at a minute of its day. */
async function atMinute(page: Page, dayKey: string, minutes: number): Promise<{ x: number; y: number }> {
  const box = await page.locator(`.hour-column[data-day-key="${dayKey}"]`).boundingBox();
  if (!box) throw new Error(`no column for ${dayKey}`);
  return { x: box.x + box.width / 2, y: box.y + (minutes * 46) / 60 };
}

async function drag(page: Page, from: { x: number; y: number }, to: { x: number; y: number }, finish: 'release' | 'escape' = 'release') {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(from.x + 6, from.y + 6, { steps: 2 });
  await page.mouse.move(to.x, to.y, { steps: 6 });
  if (finish === 'escape') await page.keyboard.press('Escape');
  await page.mouse.up();
}

const view = (page: Page, name: string) => page.getByRole('group', { name: 'Calendar view' }).getByRole('button', { name, exact: true });

/** The week view scrolled so that a minute of the day is in sight. */
async function weekAt(page: Page, minutes: number): Promise<void> {
  await view(page, 'Week').click();
  await page.locator('.time-grid-scroller').evaluate((el, top) => (el.scrollTop = top), Math.max(0, (minutes * 46) / 60 - 200));
}

describe('the calendar against the core', () => {
  it('shows the month and steps with Previous and Next', async () => {
    const { page } = await openCalendar([
      { title: '评审', at: '2026-08-12T09:00', duration: 60 },
      { title: '出差', at: '2026-08-17', duration: 3 * 1440 },
      { title: '每周例会', at: '2026-07-27T10:00', duration: 30, rrule: 'FREQ=WEEKLY' },
      { title: '交房租', at: '2026-08-05T08:00' },
      { title: '团建', at: '2026-08-13', duration: 2 * 1440 },
      { title: '交电费', kind: 'todo', at: '2026-08-11T08:00' },
      { title: '站会', at: '2026-08-12T09:30', duration: 30 },
    ]);
    await expect(page.locator('.calendar-title').textContent()).resolves.toBe('August 2026');
    await expect(view(page, 'Month').getAttribute('aria-pressed')).resolves.toBe('true');
    // The weekly meeting appears on the Mondays of August, expanded on the page.
    await expect(page.locator('.month-row .timed-chip', { hasText: '每周例会' }).count()).resolves.toBeGreaterThanOrEqual(5);
    await page.screenshot({ path: join(shots, 'month.png') });
    await page.getByRole('button', { name: 'Next' }).click();
    await expect.poll(() => page.locator('.calendar-title').textContent()).toBe('September 2026');
    await page.getByRole('button', { name: 'Previous' }).click();
    await page.getByRole('button', { name: 'Previous' }).click();
    await expect.poll(() => page.locator('.calendar-title').textContent()).toBe('July 2026');
    await page.getByRole('button', { name: 'Today' }).click();
    await expect.poll(() => page.locator('.calendar-title').textContent()).toBe('August 2026');

    // The title follows the scroll; a step then starts from the month scrolled to.
    const scroller = page.locator('.month-scroller');
    await scroller.evaluate((el) => (el.scrollTop += (el.clientHeight / 6) * 5));
    await expect.poll(() => page.locator('.calendar-title').textContent()).toBe('September 2026');
    await page.getByRole('button', { name: 'Previous' }).click();
    await expect.poll(() => page.locator('.calendar-title').textContent()).toBe('August 2026');
    await page.getByRole('button', { name: 'Next' }).click();
    await expect.poll(() => page.locator('.calendar-title').textContent()).toBe('September 2026');
    const topRow = await scroller.evaluate((el) => {
      const top = el.getBoundingClientRect().top;
      const row = [...el.querySelectorAll('.month-row')].find((r) => Math.abs(r.getBoundingClientRect().top - top) < 2);
      return row?.querySelector('.month-cell')?.getAttribute('data-day-key');
    });
    expect(topRow).toBe('2026-08-30');
    await page.getByRole('button', { name: 'Today' }).click();

    await weekAt(page, 8 * 60);
    await expect(page.locator('.calendar-title').textContent()).resolves.toBe('August 2026');
    await expect(page.getByRole('img', { name: 'Current time 10:00' }).count()).resolves.toBe(1);
    await page.screenshot({ path: join(shots, 'week.png') });
    await view(page, 'Year').click();
    await expect(page.locator('.calendar-title').textContent()).resolves.toBe('2026');
    await page.screenshot({ path: join(shots, 'year.png') });
    await view(page, 'Day').click();
    await expect(page.locator('.calendar-title').textContent()).resolves.toBe('August 12, 2026');
    await page.screenshot({ path: join(shots, 'day.png') });
    await page.close();
  });

  it('steps month by month from December and back to today, whatever the scroller rebuilt on the way', async () => {
    const { page } = await openCalendar([], new Date(2026, 11, 9, 10, 0));
    /** The month the view shows: its title, and the month whose first day stands in the scroller's top row. */
    const shown = () =>
      page.evaluate(() => {
        const scroller = document.querySelector('.month-scroller')!;
        const top = scroller.getBoundingClientRect().top;
        const row = [...scroller.querySelectorAll('.month-row')].find((r) => Math.abs(r.getBoundingClientRect().top - top) < 2);
        const first = [...(row?.querySelectorAll('.month-cell') ?? [])]
          .map((cell) => cell.getAttribute('data-day-key') ?? '')
          .find((key) => key.endsWith('-01'));
        return `${document.querySelector('.calendar-title')?.textContent} @ ${first?.slice(0, 7)}`;
      });
    await expect.poll(shown).toBe('December 2026 @ 2026-12');
    const steps = [
      { button: 'Previous', times: 3, month: 'September 2026 @ 2026-09' },
      { button: 'Next', times: 8, month: 'May 2027 @ 2027-05' },
      { button: 'Today', times: 1, month: 'December 2026 @ 2026-12' },
      { button: 'Next', times: 14, month: 'February 2028 @ 2028-02' },
      { button: 'Previous', times: 20, month: 'June 2026 @ 2026-06' },
      { button: 'Today', times: 1, month: 'December 2026 @ 2026-12' },
    ];
    for (const { button, times, month } of steps) {
      for (let i = 0; i < times; i++) await page.getByRole('button', { name: button, exact: true }).click();
      await expect.poll(shown, { message: `${button} × ${times}` }).toBe(month);
    }
    await page.close();
  });

  it('at 960 × 640 a timed chip keeps its title readable and an hour block its end; at 1280 × 820 the week opens on a whole 07:00', async () => {
    const { page, ids } = await openCalendar([
      { title: '写周报给团队', at: '2026-08-19T16:00', duration: 60 },
      { title: '评审', at: '2026-08-13T09:00', duration: 60 },
    ]);
    await page.setViewportSize({ width: 960, height: 640 });
    const chip = page.locator(`.timed-chip[data-item-key="${ids[0]}"]`);
    await chip.waitFor();
    await page.screenshot({ path: join(shots, 'month-960.png') });
    // The title shows at least three characters; the time, when shown, whole.
    const shownChars = await chip.locator('.chip-title').evaluate((el) => {
      const range = document.createRange();
      const text = el.firstChild!;
      let fit = 0;
      for (let n = 1; n <= text.textContent!.length; n++) {
        range.setStart(text, 0);
        range.setEnd(text, n);
        if (range.getBoundingClientRect().right <= el.getBoundingClientRect().right - 12) fit = n;
      }
      return fit;
    });
    expect(shownChars).toBeGreaterThanOrEqual(3);
    await weekAt(page, 9 * 60);
    const block = page.locator(`.calendar-block[data-item-key="${ids[1]}"]`);
    await expect(block.locator('.block-time').textContent()).resolves.toBe('09:00 – 10:00');
    const whole = await block.locator('.block-time').evaluate((el) => {
      const box = el.getBoundingClientRect();
      return [...el.children].every((part) => {
        const r = part.getBoundingClientRect();
        return r.bottom <= box.bottom + 0.5 && r.right <= box.right + 0.5;
      });
    });
    expect(whole).toBe(true);
    await page.screenshot({ path: join(shots, 'week-960.png') });

    await view(page, 'Month').click();
    await page.setViewportSize({ width: 1280, height: 820 });
    await view(page, 'Week').click();
    const seven = await page.evaluate(() => {
      const scroller = document.querySelector('.time-grid-scroller')!.getBoundingClientRect();
      const label = [...document.querySelectorAll('.hour-label')].find((el) => el.textContent === '07:00')!.getBoundingClientRect();
      return { inside: label.top >= scroller.top, scrolled: document.querySelector('.time-grid-scroller')!.scrollTop };
    });
    expect(seven).toEqual({ inside: true, scrolled: 7 * 46 });
    await page.screenshot({ path: join(shots, 'week-open-1280.png') });
    await page.close();
  });

  it('a drag across three days of the month creates one event of 4320 minutes on the first day', async () => {
    const { page } = await openCalendar();
    await drag(page, await centre(page, '.month-cell[data-day-key="2026-08-18"]'), await centre(page, '.month-cell[data-day-key="2026-08-20"]'));
    const popover = page.getByRole('dialog', { name: '记录' });
    await popover.waitFor();
    await expect(popover.getByRole('group', { name: '这是什么' }).count()).resolves.toBe(1);
    const made = (await allItems(page)).filter((i) => i.title === '新事件');
    expect(made).toHaveLength(1);
    expect(made[0]).toMatchObject({ kind: 'event', at: '2026-08-18', duration: 4320, projectId: null });
    await page.screenshot({ path: join(shots, 'month-created.png') });

    // Renamed in the minute it was made, so its stamps are still equal: Escape keeps it.
    await popover.getByRole('button', { name: '新事件', exact: true }).click();
    await page.getByLabel('重命名 新事件').fill('和小王吃饭');
    await page.keyboard.press('Enter');
    await expect.poll(async () => (await stored(page, made[0]!.id)).title).toBe('和小王吃饭');
    const renamed = await stored(page, made[0]!.id);
    expect(renamed.updatedAt).toBe(renamed.createdAt);
    await page.keyboard.press('Escape');
    await expect.poll(() => popover.count()).toBe(0);
    await page.waitForTimeout(300);
    expect((await allItems(page)).map((i) => i.id)).toContain(made[0]!.id);
    await page.close();
  });

  it('a kind change the page refuses says why on the notice strip and keeps the record as it was', async () => {
    const { page } = await openCalendar();
    const cell = await centre(page, '.month-cell[data-day-key="2026-08-21"]');
    await page.mouse.dblclick(cell.x, cell.y);
    const popover = page.getByRole('dialog', { name: '记录' });
    await popover.waitFor();
    const made = (await allItems(page)).filter((i) => i.title === '新事件' && i.at === '2026-08-21');
    expect(made).toHaveLength(1);
    // A file attached behind the page's back (the core takes files from its own
    // attachments folder): the kind change asks the core and is refused.
    mkdirSync(join(core.dataDir(), 'attachments'), { recursive: true });
    const file = join(core.dataDir(), 'attachments', 'kind-change.txt');
    writeFileSync(file, '附件');
    await page.evaluate(
      async ([id, path]) => {
        const { commandClient, unwrapResult } = window.tolvikProbe!;
        await unwrapResult(commandClient.addAttachment(id!, path!, '2026-08-12T10:00'));
      },
      [made[0]!.id, file],
    );
    await popover.getByRole('group', { name: '这是什么' }).getByRole('button', { name: '任务', exact: true }).click();
    const notice = page.locator('.notice-strip .notice-message', { hasText: '这条记录带有附件' });
    await notice.waitFor();
    await expect(notice.textContent()).resolves.toBe('这条记录带有附件，不能改成别的类型。请先移除附件再试。');
    const after = await stored(page, made[0]!.id);
    expect(after).toMatchObject({ kind: 'event', at: '2026-08-21' });
    expect(after.attachments).toHaveLength(1);
    await page.close();
  });

  it('Escape in the popover of a record just made and left untouched takes it back; a plain click creates nothing', async () => {
    const { page } = await openCalendar();
    const earlier = new Set((await allItems(page)).map((i) => i.id));
    const fresh = async () => (await allItems(page)).filter((i) => !earlier.has(i.id));
    const cell = await centre(page, '.month-cell[data-day-key="2026-08-25"]');
    await page.mouse.click(cell.x, cell.y);
    await page.waitForTimeout(300);
    expect(await fresh()).toEqual([]);
    await page.mouse.dblclick(cell.x, cell.y);
    const popover = page.getByRole('dialog', { name: '记录' });
    await popover.waitFor();
    await expect.poll(async () => (await fresh()).map((i) => [i.at, i.duration])).toEqual([['2026-08-25', null]]);
    // With the popover open, a press on an empty cell starts nothing.
    const other = await centre(page, '.month-cell[data-day-key="2026-08-27"]');
    await page.mouse.dblclick(other.x, other.y);
    await expect.poll(() => popover.count()).toBe(0);
    await page.waitForTimeout(300);
    expect(await fresh()).toHaveLength(1);
    const again = await centre(page, '.month-cell[data-day-key="2026-08-26"]');
    await drag(page, again, await centre(page, '.month-cell[data-day-key="2026-08-27"]'));
    await popover.waitFor();
    await expect.poll(async () => (await fresh()).length).toBe(2);
    await page.keyboard.press('Escape');
    await expect.poll(() => popover.count()).toBe(0);
    await expect.poll(async () => (await fresh()).map((i) => i.at)).toEqual(['2026-08-25']);
    await page.close();
  });

  it('a drag from 09:07 to 10:52 in an hour column creates an event at 09:00 lasting 105 minutes', async () => {
    const { page } = await openCalendar();
    const earlier = new Set((await allItems(page)).map((i) => i.id));
    await weekAt(page, 9 * 60);
    await drag(page, await atMinute(page, '2026-08-14', 9 * 60 + 7), await atMinute(page, '2026-08-14', 10 * 60 + 52));
    await page.getByRole('dialog', { name: '记录' }).waitFor();
    const made = (await allItems(page)).filter((i) => !earlier.has(i.id));
    expect(made.map((i) => [i.kind, i.title, i.at, i.duration])).toEqual([['event', '新事件', '2026-08-14T09:00', 105]]);
    await page.close();
  });

  it('moving a timed event onto an all-day cell makes it a bare date without duration', async () => {
    const { page, ids } = await openCalendar([{ title: '看牙', at: '2026-08-11T10:00', duration: 60 }]);
    await weekAt(page, 10 * 60);
    const block = `.calendar-block[data-item-key="${ids[0]}"]`;
    await page.locator(block).waitFor();
    await drag(page, await centre(page, block), await centre(page, '.all-day-cell[data-day-key="2026-08-13"]'));
    await expect.poll(async () => (await stored(page, ids[0]!)).at).toBe('2026-08-13');
    expect((await stored(page, ids[0]!)).duration).toBeNull();
    await page.close();
  });

  it('moving an event that crosses midnight keeps its duration', async () => {
    const { page, ids } = await openCalendar([{ title: '夜车', at: '2026-08-11T22:00', duration: 180 }]);
    await weekAt(page, 22 * 60);
    const block = `.calendar-block[data-item-key="${ids[0]}"]`;
    const box = (await page.locator(block).boundingBox())!;
    // Held 10 px below its top, dropped at the same height on Thursday.
    const from = { x: box.x + box.width / 2, y: box.y + 10 };
    const to = await atMinute(page, '2026-08-13', 22 * 60 + (10 * 60) / 46);
    await drag(page, from, to);
    await expect.poll(async () => (await stored(page, ids[0]!)).at).toBe('2026-08-13T22:00');
    expect((await stored(page, ids[0]!)).duration).toBe(180);
    await page.close();
  });

  it('dragging the bottom edge of a block resizes it and marks the page for resizing meanwhile', async () => {
    const { page, ids } = await openCalendar([{ title: '写方案', at: '2026-08-13T09:00', duration: 60 }]);
    await weekAt(page, 9 * 60);
    const box = (await page.locator(`.calendar-block[data-item-key="${ids[0]}"]`).boundingBox())!;
    await page.mouse.move(box.x + box.width / 2, box.y + box.height - 3);
    await page.mouse.down();
    const to = await atMinute(page, '2026-08-13', 11 * 60 + 32);
    await page.mouse.move(to.x, to.y, { steps: 6 });
    await expect(page.evaluate(() => document.documentElement.getAttribute('data-dragging'))).resolves.toBe('ns-resize');
    await page.mouse.up();
    await expect.poll(async () => (await stored(page, ids[0]!)).duration).toBe(150);
    expect((await stored(page, ids[0]!)).at).toBe('2026-08-13T09:00');
    await expect(page.evaluate(() => document.documentElement.hasAttribute('data-dragging'))).resolves.toBe(false);
    // The click after the release was swallowed: no popover opened.
    await expect(page.getByRole('dialog', { name: '记录' }).count()).resolves.toBe(0);
    await page.close();
  });

  it('Escape during a drag leaves the record unchanged', async () => {
    const { page, ids } = await openCalendar([{ title: '午饭', at: '2026-08-12T12:00', duration: 60 }]);
    const before = await stored(page, ids[0]!);
    await weekAt(page, 12 * 60);
    const block = `.calendar-block[data-item-key="${ids[0]}"]`;
    await drag(page, await centre(page, block), await atMinute(page, '2026-08-14', 15 * 60), 'escape');
    // Whatever the release would have done has had its chance to be sent.
    await page.waitForTimeout(300);
    expect(await stored(page, ids[0]!)).toEqual(before);
    await expect(page.evaluate(() => document.documentElement.hasAttribute('data-dragging'))).resolves.toBe(false);
    await expect(page.locator('.calendar-block.preview').count()).resolves.toBe(0);

    // Less than 4 px between press and release is a click: it selects and writes nothing.
    const { x, y } = await centre(page, block);
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.mouse.move(x + 2, y + 2);
    await page.mouse.up();
    await page.getByRole('dialog', { name: '记录' }).waitFor();
    await expect(page.locator(`${block}.selected`).count()).resolves.toBe(1);
    await page.waitForTimeout(300);
    expect(await stored(page, ids[0]!)).toEqual(before);
    await page.screenshot({ path: join(shots, 'week-selected.png') });
    await page.close();
  });

  it('a block that ends at 24:00 is drawn and read out at its real length, and a move keeps it ending there', async () => {
    const { page } = await openCalendar();
    const earlier = new Set((await allItems(page)).map((i) => i.id));
    await weekAt(page, 23 * 60);
    const at = await atMinute(page, '2026-08-12', 23 * 60 + 20);
    await page.mouse.dblclick(at.x, at.y);
    const popover = page.getByRole('dialog', { name: '记录' });
    await popover.waitFor();
    const made = (await allItems(page)).filter((i) => !earlier.has(i.id));
    expect(made.map((i) => [i.at, i.duration])).toEqual([['2026-08-12T23:15', 45]]);
    const id = made[0]!.id;
    // Closed by a press elsewhere, so the new record stays.
    await page.locator('.calendar-title').click();
    await expect.poll(() => popover.count()).toBe(0);
    const block = page.locator(`.calendar-block[data-item-key="${id}"]`);
    await expect.poll(async () => Math.round((await block.boundingBox())?.height ?? 0)).toBe(35);
    await expect(block.locator('.block-time').textContent()).resolves.toBe('23:15 – 24:00');

    // Held at its top and moved to 23:50 on Thursday: it starts at 23:15 so that it still ends at 24:00.
    const box = (await block.boundingBox())!;
    await drag(page, { x: box.x + box.width / 2, y: box.y + 2 }, await atMinute(page, '2026-08-13', 23 * 60 + 50));
    await expect.poll(async () => (await stored(page, id)).at).toBe('2026-08-13T23:15');
    expect((await stored(page, id)).duration).toBe(45);

    await page.locator('.week-day', { hasText: 'Thu' }).click();
    await expect.poll(() => page.locator('.calendar-title').textContent()).toBe('August 13, 2026');
    await page.locator(`.calendar-block[data-item-key="${id}"]`).click();
    await expect.poll(() => page.locator('.day-detail-time').textContent()).toBe('23:15 – 24:00');
    await page.close();
  });

  it('a timed event of two days moved onto an all-day cell becomes a bare date without duration', async () => {
    const { page, ids } = await openCalendar([{ title: '展会', at: '2026-08-11T09:00', duration: 2880 }]);
    await weekAt(page, 9 * 60);
    const block = `.calendar-block[data-item-key="${ids[0]}"]`;
    const box = (await page.locator(block).boundingBox())!;
    await drag(page, { x: box.x + box.width / 2, y: box.y + 20 }, await centre(page, '.all-day-cell[data-day-key="2026-08-14"]'));
    await expect.poll(async () => (await stored(page, ids[0]!)).at).toBe('2026-08-14');
    expect((await stored(page, ids[0]!)).duration).toBeNull();
    await page.close();
  });

  it('Escape in the body editor of the popover commits the body and closes the popover, also for a record just made', async () => {
    const { page, ids } = await openCalendar([{ title: '复盘', at: '2026-08-12T14:00', duration: 60 }]);
    await weekAt(page, 14 * 60);
    const popover = page.getByRole('dialog', { name: '记录' });
    await page.locator(`.calendar-block[data-item-key="${ids[0]}"]`).click();
    await popover.locator('.ProseMirror').click();
    await page.keyboard.type('带上数据');
    await page.keyboard.press('Escape');
    await expect.poll(() => popover.count()).toBe(0);
    await expect.poll(async () => (await stored(page, ids[0]!)).body).toBe('带上数据');

    // A record just made by a drag and given a body is the person's: Escape keeps it, with the body.
    const earlier = new Set((await allItems(page)).map((i) => i.id));
    await drag(page, await atMinute(page, '2026-08-14', 15 * 60), await atMinute(page, '2026-08-14', 16 * 60));
    await popover.locator('.ProseMirror').click();
    await page.keyboard.type('新的正文');
    await page.keyboard.press('Escape');
    await expect.poll(() => popover.count()).toBe(0);
    await expect.poll(async () => (await allItems(page)).filter((i) => !earlier.has(i.id)).map((i) => i.body)).toEqual(['新的正文']);
    await page.close();
  });

  it('a click on a mention of a purged record shows the not-found notice', async () => {
    const { page, ids } = await openCalendar([{ title: '旧任务', kind: 'todo', at: null }]);
    const gone = ids[0]!;
    const mentioning = await page.evaluate(async (target) => {
      const { commandClient, unwrapResult } = window.tolvikProbe!;
      return unwrapResult(
        commandClient.createItem({ projectId: null, kind: 'note', title: '提到旧任务', body: `见 [旧任务](tolvik://task/${target})`, ord: 1 }, '2026-08-01T09:00'),
      );
    }, gone);
    await page.evaluate(async (id) => {
      const { commandClient, unwrapResult } = window.tolvikProbe!;
      await unwrapResult(commandClient.purgeItem(id, '2026-08-01T09:00'));
    }, gone);
    expect(mentioning).toMatch(/^itm_/);
    await page.goto(`${core.base()}/inbox`);
    await page.getByRole('button', { name: 'Show details for note 提到旧任务' }).click();
    await page.locator('.ProseMirror a', { hasText: '旧任务' }).click();
    await page.getByRole('status').getByText(`找不到记录：${gone}`).waitFor();
    await page.close();
  });

  it('at 1280 × 820 the month labels and the times of blocks side by side fit', async () => {
    const { page, ids } = await openCalendar([
      { title: '评审', at: '2026-08-12T09:00', duration: 60 },
      { title: '站会', at: '2026-08-12T09:30', duration: 60 },
    ]);
    await page.setViewportSize({ width: 1280, height: 820 });
    // December's row carries the longest label but one; September's the longest.
    for (let i = 0; i < 4; i++) await page.getByRole('button', { name: 'Next' }).click();
    await expect.poll(() => page.locator('.calendar-title').textContent()).toBe('December 2026');
    const labels = page.locator('.month-row-label');
    await expect.poll(() => labels.allInnerTexts()).toContain('December 2026');
    const cut = await labels.evaluateAll((els) => els.filter((el) => el.scrollWidth > el.clientWidth).map((el) => el.textContent));
    expect(cut).toEqual([]);
    await page.screenshot({ path: join(shots, 'month-1280.png') });

    for (let i = 0; i < 4; i++) await page.getByRole('button', { name: 'Previous' }).click();
    await weekAt(page, 9 * 60);
    // Every time shown in a block lies wholly inside it: an end that does not fit is left out, never cut.
    const clipped = await page.locator('.calendar-block .block-time').evaluateAll((times) =>
      times.flatMap((time) => {
        const box = time.getBoundingClientRect();
        return [...time.children]
          .map((part) => part.getBoundingClientRect())
          .filter((part) => part.top < box.bottom - 0.5 && (part.right > box.right + 0.5 || part.bottom > box.bottom + 0.5))
          .map((part) => `${time.textContent} ${JSON.stringify([part.top, part.right, part.bottom, box.top, box.right, box.bottom])}`);
      }),
    );
    expect(clipped).toEqual([]);
    const overflowing = await page.locator('.calendar-block .block-time').evaluateAll((times) =>
      times.filter((t) => t.scrollWidth > t.clientWidth).map((t) => t.textContent),
    );
    expect(overflowing).toEqual([]);
    // Earlier tests of this file may have left blocks of their own in this week: read the two made here.
    const starts = ids.map((id) => page.locator(`.calendar-block[data-item-key="${id}"] .block-time-start`).innerText());
    await expect(Promise.all(starts)).resolves.toEqual(['09:00', '09:30']);
    await page.screenshot({ path: join(shots, 'week-1280.png') });
    await page.close();
  });
});
