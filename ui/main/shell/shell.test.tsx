// @vitest-environment happy-dom
import { act } from 'react';
import { describe, expect, it } from 'vitest';
import type { Item } from '../../shared/bindings';
import { item } from '../../tests/fakeCore';
import { fakeSidebarCore, project } from '../../tests/fakeSidebarCore';
import { atNineThirtyEachTest, renderPage, settle, type RenderedPage } from '../../tests/renderPage';
import { recordDropEvent } from '../carry/recordCarryEvents';

let page: RenderedPage | null = null;
atNineThirtyEachTest(
  () => page,
  () => (page = null),
);

const inboxTask = item({ id: 'itm_a', title: '买菜', at: '2026-07-30T18:45', duration: 30 });

describe('the shell', () => {
  it('opens Today for the entry document the desktop shell loads', async () => {
    fakeSidebarCore([], [], []);
    page = await renderPage('/index.html');
    expect(page.path()).toBe('/today');
  });

  it('opens Today for the root path, with the sidebar and its counts', async () => {
    fakeSidebarCore([], [project({ id: 'prj_1' })], [inboxTask, item({ id: 'itm_b', projectId: 'prj_1', ord: 2 })]);
    page = await renderPage('/');
    expect(page.path()).toBe('/today');
    expect(page.byLabel('Main navigation')).toHaveLength(1);
    const inbox = page.container.querySelector('a[href="/inbox"]');
    expect(inbox?.textContent).toBe('Inbox1');
    expect(page.container.querySelector('a[href="/project/prj_1"]')?.parentElement?.textContent).toContain('1');
    expect(page.container.querySelector('.drag-strip')?.getAttribute('windowDragRegion')).toBe('');
  });

  it('reads each list once at start, and a page opened later reads its lists again', async () => {
    const core = fakeSidebarCore([], [project({ id: 'prj_1' })], [inboxTask]);
    page = await renderPage('/');
    const count = (names: string[]) => Object.fromEntries([...new Set(names)].sort().map((n) => [n, names.filter((m) => m === n).length]));
    expect(count(core.names())).toEqual({ list_all_items: 1, list_links: 1, list_people: 1, list_sidebar: 1, list_tags: 1 });
    core.clear();
    await page.click(page.container.querySelector('a[href="/inbox"]')!);
    expect(count(core.names())).toEqual({ list_all_items: 1, list_links: 1, list_people: 1, list_sidebar: 1, list_tags: 1 });
  });

  it('Ctrl, Shift and D opens the diagnostics page from any page', async () => {
    fakeSidebarCore();
    page = await renderPage('/inbox');
    await page.key(window, { code: 'KeyD', key: 'd', ctrlKey: true });
    expect(page.path()).toBe('/inbox');
    await page.key(window, { code: 'KeyD', key: 'D', metaKey: true, shiftKey: true });
    expect(page.path()).toBe('/inbox');
    await page.key(window, { code: 'KeyD', key: 'D', ctrlKey: true, shiftKey: true });
    expect(page.path()).toBe('/beta-diagnostics');
  });

  it.each([
    // A bare date cannot keep a 30-minute length: the core would refuse the save.
    ['Today', 'a[href="/today"]', { at: '2026-08-01', duration: null }, '已排到今天', '/today'],
    ['Inbox', 'a[href="/inbox"]', { projectId: null }, '已移到 Inbox', '/inbox'],
    ['a project', 'a[href="/project/prj_1"]', { projectId: 'prj_1' }, '已移到 周报', '/project/prj_1'],
  ])('a record dropped on %s is saved, with a notice that goes there', async (_name, selector, patch, message, target) => {
    const core = fakeSidebarCore([], [project({ id: 'prj_1' })], [{ ...inboxTask, projectId: 'prj_9' }]);
    page = await renderPage('/calendar');
    const dropTarget = page.container.querySelector(selector)?.closest('[data-record-drop-target]');
    expect(dropTarget).toBeTruthy();
    core.clear();
    await act(async () =>
      dropTarget!.dispatchEvent(new CustomEvent(recordDropEvent, { detail: { ref: { kind: 'task', id: 'itm_a' } } })),
    );
    await settle();
    expect(core.argsOf('save_item')).toEqual([{ id: 'itm_a', saveInput: { patch }, now: '2026-08-01T09:30' }]);
    const strip = page.container.querySelector('[role="status"].notice-strip');
    expect(strip?.querySelector('.notice-message')?.textContent).toBe(message);
    await page.click(page.byText('前往', 'button')[0]);
    expect(page.path()).toBe(target);
    expect(page.container.querySelector('.notice-strip')).toBeNull();
  });

  it.each([
    ['a whole-day length stays on Today', 'a[href="/today"]', { at: '2026-07-30T09:00', duration: 2880 }, { at: '2026-08-01' }],
    ['a record without a length on Today', 'a[href="/today"]', { at: '2026-07-30T09:00', duration: null }, { at: '2026-08-01' }],
    ['a note the page has not loaded, on a project', 'a[href="/project/prj_1"]', { kind: 'note' as const }, { projectId: 'prj_1' }],
  ])('%s', async (_name, selector, over: Partial<Item>, patch) => {
    const core = fakeSidebarCore([], [project({ id: 'prj_1' })], [{ ...inboxTask, ...over }]);
    page = await renderPage('/calendar');
    const kind = 'kind' in over ? 'note' : 'task';
    const dropTarget = page.container.querySelector(selector)?.closest('[data-record-drop-target]');
    core.clear();
    await act(async () => dropTarget!.dispatchEvent(new CustomEvent(recordDropEvent, { detail: { ref: { kind, id: 'itm_a' } } })));
    await settle();
    expect(core.argsOf('save_item')).toEqual([{ id: 'itm_a', saveInput: { patch }, now: '2026-08-01T09:30' }]);
    expect(core.items.get('itm_a')).toMatchObject(patch);
    if (kind === 'note') expect(page.store.getState().note.items.map((n) => n.projectId)).toEqual(['prj_1']);
    expect(page.container.querySelector('.notice-strip')).not.toBeNull();
  });

  it.each([
    ['a record the page holds', 'task' as const],
    ['a note the page has not loaded', 'note' as const],
  ])("a drop of %s the core refuses shows the core's message, not the move", async (_name, kind) => {
    const core = fakeSidebarCore([], [project({ id: 'prj_1' })], [{ ...inboxTask, kind: kind === 'note' ? 'note' : 'todo' }]);
    core.handlers.save_item = () => {
      throw { code: 'db', message: '数据库忙', retryable: true };
    };
    page = await renderPage('/calendar');
    const dropTarget = page.container.querySelector('a[href="/project/prj_1"]')?.closest('[data-record-drop-target]');
    await act(async () =>
      dropTarget!.dispatchEvent(new CustomEvent(recordDropEvent, { detail: { ref: { kind, id: 'itm_a' } } })),
    );
    await settle();
    expect(page.container.querySelector('.notice-strip .notice-message')?.textContent).toBe('数据库忙');
  });

  it('keeps files dropped outside a drop zone from being opened', async () => {
    fakeSidebarCore();
    page = await renderPage('/today');
    const withFiles = new Event('dragover', { bubbles: true, cancelable: true });
    Object.defineProperty(withFiles, 'dataTransfer', { value: { types: ['Files'] } });
    const withText = new Event('drop', { bubbles: true, cancelable: true });
    Object.defineProperty(withText, 'dataTransfer', { value: { types: ['text/plain'] } });
    document.body.dispatchEvent(withFiles);
    document.body.dispatchEvent(withText);
    expect([withFiles.defaultPrevented, withText.defaultPrevented]).toEqual([true, false]);
  });
});
