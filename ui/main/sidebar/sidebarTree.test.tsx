// @vitest-environment happy-dom
import { act } from 'react';
import { describe, expect, it } from 'vitest';
import { folder, fakeSidebarCore, project } from '../../tests/fakeSidebarCore';
import { atNineThirtyEachTest, renderPage, settle, type RenderedPage } from '../../tests/renderPage';

let page: RenderedPage | null = null;
atNineThirtyEachTest(
  () => page,
  () => (page = null),
);

const treeLinks = () => [...page!.container.querySelectorAll('.sidebar-tree a')].map((a) => a.textContent);
const field = () => page!.container.querySelector<HTMLInputElement>('.sidebar-tree input');

async function type(text: string, key: 'Enter' | 'Escape' | 'blur') {
  const input = field()!;
  await act(async () => {
    input.value = text;
    if (key === 'blur') input.blur();
    else input.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }));
  });
  await settle();
}

async function newFolder() {
  await page!.click(page!.byLabel('新建项目或文件夹')[0]);
  await page!.click(page!.byText('新建文件夹', 'button')[0]);
}

describe('the sidebar tree', () => {
  it('says how to start when there are no rows', async () => {
    fakeSidebarCore();
    page = await renderPage('/today');
    expect(page.byText('还没有项目。点上面的 + 建一个。')).toHaveLength(1);
  });

  it.each([
    ['an empty name', '  ', 'Enter'],
    ['Escape', '工作', 'Escape'],
  ] as const)('a new folder left with %s is purged again', async (_name, text, key) => {
    const core = fakeSidebarCore();
    page = await renderPage('/today');
    await newFolder();
    expect(field()?.getAttribute('aria-label')).toBe('重命名 新文件夹');
    expect(document.activeElement).toBe(field());
    await type(text, key);
    expect(core.names()).toContain('purge_folder');
    expect(core.names()).not.toContain('rename_folder');
    expect(core.folders).toEqual([]);
    expect(treeLinks()).toEqual([]);
  });

  it('a new folder named with Enter is renamed with the trimmed text', async () => {
    const core = fakeSidebarCore();
    page = await renderPage('/today');
    await newFolder();
    await type(' 工作 ', 'Enter');
    expect(core.argsOf('rename_folder')).toEqual([{ id: core.folders[0]!.id, name: '工作', now: '2026-08-01T09:30' }]);
    expect(treeLinks()).toEqual(['工作']);
  });

  it('renaming an existing folder to an empty text keeps the old name and sends nothing', async () => {
    const core = fakeSidebarCore([folder({ id: 'fld_a', name: '工作' })]);
    page = await renderPage('/today');
    await act(async () => page!.byText('工作', 'a')[0]!.dispatchEvent(new MouseEvent('dblclick', { bubbles: true })));
    expect(field()?.value).toBe('工作');
    core.clear();
    await type('', 'blur');
    expect(core.names()).toEqual([]);
    expect(treeLinks()).toEqual(['工作']);
  });

  it('bins a project at once, and a folder only after asking with its project count', async () => {
    const core = fakeSidebarCore(
      [folder({ id: 'fld_a', name: '' })],
      [project({ id: 'prj_1', name: '周报', ord: 1 }), project({ id: 'prj_2', name: '甲', folderId: 'fld_a' }), project({ id: 'prj_3', name: '乙', folderId: 'fld_a', status: 'archived' })],
    );
    page = await renderPage('/today');
    await page.click(page.byLabel('周报 的操作')[0]);
    await page.click(page.byText('删除', 'button')[0]);
    expect(core.argsOf('delete_project')).toEqual([{ id: 'prj_1', now: '2026-08-01T09:30' }]);

    await page.click(page.byLabel('未命名 的操作')[0]);
    await page.click(page.byText('删除', 'button')[0]);
    const dialog = page.container.querySelector('[role="alertdialog"]')!;
    expect(dialog.querySelector('h2')?.textContent).toBe('删除「未命名文件夹」？');
    expect(dialog.querySelector('p')?.textContent).toBe('这个文件夹和它里面的 2 个项目都会移入回收站，可以再还原回来。');
    expect(document.activeElement?.textContent).toBe('取消');
    expect(core.names()).not.toContain('set_folder_status');
    await page.click(page.byText('移入回收站', 'button')[0]);
    expect(core.argsOf('set_folder_status')).toEqual([{ id: 'fld_a', status: 'trashed', now: '2026-08-01T09:30' }]);
    expect(treeLinks()).toEqual([]);
  });

  it("moves a project through the move menu, its own folder shown as current", async () => {
    const core = fakeSidebarCore(
      [folder({ id: 'fld_a', name: '工作' }), folder({ id: 'fld_b', name: '', ord: 1 })],
      [project({ id: 'prj_1', folderId: 'fld_a' })],
    );
    page = await renderPage('/today');
    await page.click(page.byLabel('周报 的操作')[0]);
    await page.click(page.byText('移动到文件夹…', 'button')[0]);
    const menu = page.byLabel('移动到文件夹')[0]!;
    const entries = [...menu.children].map((el) => [el.getAttribute('role'), el.textContent, (el as HTMLButtonElement).disabled]);
    expect(entries).toEqual([
      ['presentation', '移动到', undefined],
      ['menuitem', '移出文件夹', false],
      ['separator', '', undefined],
      ['menuitem', '✓ 工作', true],
      ['menuitem', '未命名文件夹', false],
    ]);
    await page.click(page.byText('未命名文件夹', 'button')[0]);
    expect(core.argsOf('move_project')).toEqual([{ id: 'prj_1', folderId: 'fld_b', now: '2026-08-01T09:30' }]);
    expect(treeLinks()).toEqual(['工作', '未命名文件夹', '周报']);
  });

  it('folds a folder away with its disclosure button', async () => {
    const core = fakeSidebarCore([folder({ id: 'fld_a' })], [project({ id: 'prj_1', folderId: 'fld_a' })]);
    page = await renderPage('/today');
    expect(treeLinks()).toEqual(['工作', '周报']);
    await page.click(page.byLabel('收起 工作')[0]);
    expect(core.argsOf('set_folder_collapsed')).toEqual([{ id: 'fld_a', collapsed: true }]);
    expect(treeLinks()).toEqual(['工作']);
    expect(page.byLabel('展开 工作')).toHaveLength(1);
  });
});

describe('a new project in a folder', () => {
  it('opens a collapsed folder first, so the new row can be named', async () => {
    const core = fakeSidebarCore([folder({ id: 'fld_a', collapsed: true })], [project({ id: 'prj_1', folderId: 'fld_a' })]);
    page = await renderPage('/today');
    await page.click(page.byLabel('工作 的操作')[0]);
    await page.click(page.byText('在此新建项目', 'button')[0]);
    expect(core.argsOf('set_folder_collapsed')).toEqual([{ id: 'fld_a', collapsed: false }]);
    const created = core.argsOf('create_project');
    expect(created).toEqual([{ name: '', folderId: 'fld_a', now: '2026-08-01T09:30' }]);
    expect(core.argsOf('reorder_sidebar')).toEqual([{ orderedIds: [core.projects[1]!.id, 'prj_1'] }]);
    expect(field()?.getAttribute('aria-label')).toBe('重命名 新项目');
    await type('计划', 'Enter');
    expect(treeLinks()).toEqual(['工作', '计划', '周报']);
  });
});
