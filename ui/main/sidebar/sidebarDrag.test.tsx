// @vitest-environment happy-dom
import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { folder, fakeSidebarCore, project } from '../../tests/fakeSidebarCore';
import { renderPage, settle } from '../../tests/renderPage';

const rowHeight = 30;
let page: Awaited<ReturnType<typeof renderPage>> | null = null;

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2026, 7, 1, 9, 30));
  // Rows stack 30 px apart, in document order.
  vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (this: HTMLElement) {
    const index = this.parentElement ? [...this.parentElement.children].indexOf(this) : 0;
    return new DOMRect(0, index * rowHeight, 200, rowHeight);
  });
});
afterEach(async () => {
  await page?.unmount();
  page = null;
  vi.restoreAllMocks();
  vi.useRealTimers();
});

const row = (name: string) => page!.byText(name, 'a')[0]!.closest('li')!;
const treeLinks = () => [...page!.container.querySelectorAll('.sidebar-tree a')].map((a) => a.textContent);
const pointer = (type: string, x: number, y: number, target: EventTarget = window) =>
  act(async () => target.dispatchEvent(new PointerEvent(type, { bubbles: true, button: 0, clientX: x, clientY: y })));

/** Drags the named row; the release is followed at once by its click, as a browser does. */
async function drag(name: string, dx: number, dy: number) {
  const link = page!.byText(name, 'a')[0]!;
  const start = row(name).getBoundingClientRect();
  const [x, y] = [50, start.top + rowHeight / 2];
  await pointer('pointerdown', x, y, row(name));
  await pointer('pointermove', x + dx / 2, y + dy / 2);
  await pointer('pointermove', x + dx, y + dy);
  await act(async () => {
    window.dispatchEvent(new PointerEvent('pointerup', { bubbles: true, button: 0, clientX: x + dx, clientY: y + dy }));
    link.click();
  });
  await settle();
}

describe('dragging sidebar rows', () => {
  it('a project dragged 20 px right under a folder row goes into that folder', async () => {
    const core = fakeSidebarCore([folder({ id: 'fld_a', ord: 0 })], [project({ id: 'prj_1', ord: 1 })]);
    page = await renderPage('/today');
    core.clear();
    await drag('周报', 20, 0);
    expect(core.argsOf('move_project')).toEqual([{ id: 'prj_1', folderId: 'fld_a', now: '2026-08-01T09:30' }]);
    expect(core.argsOf('reorder_sidebar')).toEqual([{ orderedIds: ['fld_a'] }, { orderedIds: ['prj_1'] }]);
    expect(row('周报').style.paddingLeft).toBe('20px');
  });

  it('a project dragged 20 px left out of a folder becomes top-level, and the click after the drag opens nothing', async () => {
    const core = fakeSidebarCore([folder({ id: 'fld_a' })], [project({ id: 'prj_1', folderId: 'fld_a' })]);
    page = await renderPage('/today');
    await drag('周报', -20, 0);
    expect(page.path()).toBe('/today');
    expect(core.argsOf('move_project')).toEqual([{ id: 'prj_1', folderId: null, now: '2026-08-01T09:30' }]);
    expect(core.argsOf('reorder_sidebar')).toEqual([{ orderedIds: ['fld_a', 'prj_1'] }, { orderedIds: [] }]);
  });

  it('a move of 3 px is a plain click', async () => {
    const core = fakeSidebarCore([], [project({ id: 'prj_1' })]);
    page = await renderPage('/today');
    await drag('周报', 3, 0);
    expect(core.names()).not.toContain('reorder_sidebar');
    expect(page.path()).toBe('/project/prj_1');
  });

  it('a folder carried below a project keeps its projects', async () => {
    const core = fakeSidebarCore(
      [folder({ id: 'fld_a', ord: 0 })],
      [project({ id: 'prj_in', name: '里面', folderId: 'fld_a' }), project({ id: 'prj_top', name: '外面', ord: 1 })],
    );
    page = await renderPage('/today');
    // While carried, its project row is hidden: the folder and 外面 are the shown rows.
    await drag('工作', 0, rowHeight * 2);
    expect(core.names()).not.toContain('move_project');
    expect(core.argsOf('reorder_sidebar')).toEqual([{ orderedIds: ['prj_top', 'fld_a'] }, { orderedIds: ['prj_in'] }]);
    expect(treeLinks()).toEqual(['外面', '工作', '里面']);
  });

  it('from the keyboard: pick up, move down, step right, drop; Escape drops nothing', async () => {
    const core = fakeSidebarCore(
      [folder({ id: 'fld_a', ord: 1 })],
      [project({ id: 'prj_1', name: '甲', ord: 0 }), project({ id: 'prj_2', name: '乙', folderId: 'fld_a' })],
    );
    page = await renderPage('/today');
    await page.key(row('甲'), { key: ' ' });
    await page.key(row('甲'), { key: 'Escape' });
    expect(core.names()).not.toContain('reorder_sidebar');

    for (const key of [' ', 'ArrowDown', 'ArrowDown', 'ArrowRight', 'Enter']) await page.key(row('甲'), { key });
    expect(core.argsOf('move_project')).toEqual([{ id: 'prj_1', folderId: 'fld_a', now: '2026-08-01T09:30' }]);
    expect(core.argsOf('reorder_sidebar')).toEqual([{ orderedIds: ['fld_a'] }, { orderedIds: ['prj_2', 'prj_1'] }]);
    expect(treeLinks()).toEqual(['工作', '乙', '甲']);
  });
});
