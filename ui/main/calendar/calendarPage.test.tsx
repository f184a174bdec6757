// @vitest-environment happy-dom
import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fakeCore, item } from '../../tests/fakeCore';
import { renderPage, settle } from '../../tests/renderPage';
import { calendarAimed, proposalStaged, rowFocused } from '../data/agentTrace';
import { loadEvents } from '../data/pageStore';

let page: Awaited<ReturnType<typeof renderPage>> | null = null;
beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2026, 0, 31, 9, 30));
});
afterEach(async () => {
  await page?.unmount();
  page = null;
  vi.useRealTimers();
});

const title = () => page!.container.querySelector('.calendar-title')?.textContent;
const button = (name: string) => page!.byText(name, 'button')[0];
const pressed = () => page!.byText('Day', 'button').concat(page!.byText('Week', 'button'), page!.byText('Month', 'button'), page!.byText('Year', 'button'))
  .filter((b) => b.getAttribute('aria-pressed') === 'true')
  .map((b) => b.textContent);

describe('the calendar page', () => {
  it('opens on this month and steps by month, day, week and year', async () => {
    fakeCore();
    page = await renderPage('/calendar');
    expect(title()).toBe('January 2026');
    expect(pressed()).toEqual(['Month']);
    expect(page.byLabel('Calendar view')).toHaveLength(1);
    await page.click(button('Next'));
    // 31 January moves to the last day of February.
    expect(title()).toBe('February 2026');
    await page.click(button('Day'));
    expect(title()).toBe('February 28, 2026');
    await page.click(button('Next'));
    expect(title()).toBe('March 1, 2026');
    await page.click(button('Week'));
    await page.click(button('Previous'));
    expect(title()).toBe('February 2026');
    await page.click(button('Year'));
    await page.click(button('Next'));
    expect(title()).toBe('2027');
    await page.click(button('Today'));
    expect(title()).toBe('2026');
    expect(pressed()).toEqual(['Year']);
  });

  it('opens a month from the year view and a day from a small month', async () => {
    fakeCore();
    page = await renderPage('/calendar');
    await page.click(button('Year'));
    await page.click(button('August'));
    expect(title()).toBe('August 2026');
    expect(pressed()).toEqual(['Month']);
    await page.click(button('Year'));
    await page.click(page.byLabel('Friday, September 4, 2026')[0]);
    expect(title()).toBe('September 4, 2026');
    expect(pressed()).toEqual(['Day']);
    expect(page.byText('No Event Selected', 'p')).toHaveLength(1);
  });

  it('loads its lists and draws only scheduled events and to-dos that have a time', async () => {
    const core = fakeCore([
      item({ id: 'itm_e', kind: 'event', status: 'scheduled', title: '评审', at: '2026-01-20T09:00', duration: 60 }),
      item({ id: 'itm_c', kind: 'event', status: 'cancelled', title: '取消了', at: '2026-01-21T09:00', duration: 60 }),
      item({ id: 'itm_n', kind: 'note', title: '笔记', at: '2026-01-22T09:00' }),
      item({ id: 'itm_t', kind: 'todo', status: 'done', title: '交报告', at: '2026-01-23' }),
    ]);
    page = await renderPage('/calendar');
    expect(new Set(core.names())).toEqual(new Set(['list_all_items', 'list_sidebar', 'list_links', 'list_people', 'list_tags']));
    expect(core.names().includes('list_calendar')).toBe(false);
    const keys = [...page.container.querySelectorAll<HTMLElement>('[data-item-key]')].map((el) => el.dataset.itemKey);
    expect(keys.sort()).toEqual(['itm_e', 'itm_t']);
    expect(page.container.querySelector('[data-item-key="itm_t"]')?.classList.contains('reminder-chip')).toBe(true);
  });

  it('takes the view and day the agent aims it at, and clears the aim', async () => {
    fakeCore();
    page = await renderPage('/calendar');
    await act(async () => page!.store.dispatch(calendarAimed({ dateKey: '2026-03-11', view: 'week' })));
    await settle();
    expect(pressed()).toEqual(['Week']);
    expect(title()).toBe('March 2026');
    expect(page.store.getState().agentTrace.calendarAim).toBeNull();
    expect(page.container.querySelectorAll('.hour-column')).toHaveLength(7);
    expect(page.container.querySelector('.hour-column')?.getAttribute('data-day-key')).toBe('2026-03-08');
  });

  it('shows the selected item in the day view aside', async () => {
    fakeCore([item({ id: 'itm_e', kind: 'event', status: 'scheduled', title: '', at: '2026-01-31T09:00', duration: 90 })]);
    page = await renderPage('/calendar');
    await page.click(button('Day'));
    await page.click(page.container.querySelector('[data-item-key="itm_e"]')!);
    expect(page.container.querySelector('.day-detail')?.textContent).toBe('New EventJanuary 31, 202609:00 – 10:30');
  });

  it('draws the staged proposal in its style and flashes the focused record again on every request', async () => {
    fakeCore([
      item({ id: 'itm_a', kind: 'event', status: 'scheduled', title: '评审', at: '2026-01-20T09:00', duration: 60 }),
      item({ id: 'itm_b', kind: 'event', status: 'scheduled', title: '周会', at: '2026-01-21', duration: 1440 }),
    ]);
    page = await renderPage('/calendar');
    const el = (id: string) => page!.container.querySelector(`[data-item-key="${id}"]`)!;
    await act(async () => {
      page!.store.dispatch(proposalStaged({ opId: 'op1', created: [{ key: 'ghost-0', id: 'itm_a', kind: 'event', title: '评审' }] }));
      page!.store.dispatch(rowFocused('itm_b'));
    });
    await settle();
    expect([el('itm_a').classList.contains('touched-row-proposed'), el('itm_b').classList.contains('touched-row-proposed')]).toEqual([true, false]);
    const flash = el('itm_b').querySelector('.focus-flash');
    expect(flash).not.toBeNull();
    expect(el('itm_a').querySelector('.focus-flash')).toBeNull();
    await act(async () => page!.store.dispatch(rowFocused('itm_b')));
    await settle();
    // A new flash element, so the animation plays again.
    expect(el('itm_b').querySelector('.focus-flash')).not.toBe(flash);
  });

  it('closes the popover of a record that has left the lists', async () => {
    const core = fakeCore([item({ id: 'itm_e', kind: 'event', status: 'scheduled', title: '评审', at: '2026-01-20T09:00', duration: 60 })]);
    page = await renderPage('/calendar');
    await page.click(page.container.querySelector('[data-item-key="itm_e"]')!);
    expect(page.byLabel('记录')).toHaveLength(1);
    // The kind choice is only for a record the calendar has just made.
    expect(page.byLabel('这是什么')).toHaveLength(0);
    core.items.delete('itm_e');
    await act(async () => void (await page!.store.dispatch(loadEvents())));
    await settle();
    expect(page.byLabel('记录')).toHaveLength(0);
    // Nothing is left open, so a double click on a day makes an event again.
    const cell = page.container.querySelector('.month-cell[data-day-key="2026-01-22"]')!;
    core.clear();
    await act(async () => {
      for (let i = 0; i < 2; i++) {
        cell.dispatchEvent(new MouseEvent('pointerdown', { bubbles: true, button: 0 }));
        cell.dispatchEvent(new MouseEvent('pointerup', { bubbles: true, button: 0 }));
      }
      cell.dispatchEvent(new MouseEvent('dblclick', { bubbles: true }));
    });
    await settle();
    expect(core.calls.filter((c) => c.cmd === 'create_item').map((c) => (c.args.item as { at: string }).at)).toEqual(['2026-01-22']);
  });
});
