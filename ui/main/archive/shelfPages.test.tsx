// @vitest-environment happy-dom
import { describe, expect, it } from 'vitest';
import type { Folder, Item, Project } from '../../shared/bindings';
import { item } from '../../tests/fakeCore';
import { fakeSidebarCore, folder, project } from '../../tests/fakeSidebarCore';
import { atNineThirtyEachTest, renderPage, type RenderedPage } from '../../tests/renderPage';

let page: RenderedPage | null = null;
atNineThirtyEachTest(
  () => page,
  () => (page = null),
);

function binCore(folders: Folder[], projects: Project[], items: Item[] = []) {
  const core = fakeSidebarCore(folders, projects, items);
  core.handlers.list_trash = () =>
    [...core.items.values()].filter((i) => i.deletedAt !== null && !i.deletedWithParent);
  return core;
}

const rowTexts = (root: HTMLElement) => [...root.querySelectorAll('.shelf-row')].map((r) => r.textContent);
const button = (row: Element | undefined, label: string) =>
  [...(row?.querySelectorAll('button') ?? [])].find((b) => b.textContent === label);
const rowOf = (root: HTMLElement, name: string) =>
  [...root.querySelectorAll('.shelf-row')].find((r) => r.querySelector('.shelf-name')?.textContent === name);
const notice = (root: HTMLElement) => root.querySelector('.notice-strip .notice-message')?.textContent ?? null;

describe('the archive', () => {
  it('lists what was put away and puts a project back at the top level when its folder is still away', async () => {
    const core = binCore(
      [folder({ id: 'fld_w', name: '', status: 'archived', statusChangedAt: '2026-07-31T18:05' })],
      [
        project({ id: 'prj_in', folderId: 'fld_w', name: '周报', effectiveStatus: 'archived', statusChangedAt: '2026-07-20T08:00' }),
        project({ id: 'prj_top', name: '搬家', status: 'archived', statusChangedAt: '' }),
      ],
    );
    page = await renderPage('/archive');
    expect(page.container.querySelector('h1')?.textContent).toBe('归档');
    expect(rowTexts(page.container)).toEqual([
      '未命名文件夹2026-07-31 18:05归位',
      '周报随「未命名文件夹」一起2026-07-20 08:00归位',
      '搬家归位',
    ]);
    await page.click(button(rowOf(page.container, '周报'), '归位'));
    expect(page.container.querySelector('.shelf-line')?.textContent).toBe('「未命名文件夹」还在归档里，这个项目已经放到顶层。');
    expect(core.names()).toContain('move_project');
    expect(rowTexts(page.container)).toEqual(['未命名文件夹2026-07-31 18:05归位', '搬家归位']);
    // A project from the top level clears the line.
    await page.click(button(rowOf(page.container, '搬家'), '归位'));
    expect(page.container.querySelector('.shelf-line')).toBeNull();
    await page.click(button(rowOf(page.container, '未命名文件夹'), '归位'));
    expect(page.container.querySelector('.shelf-empty')?.textContent).toBe('归档是空的。');
  });

  it('a restore the core refuses keeps the rows and says why in the notice strip', async () => {
    const core = binCore([], [project({ id: 'prj_top', name: '搬家', status: 'archived' })]);
    core.handlers.set_project_status = () => {
      throw { code: 'db', message: '数据库被锁住了', retryable: true };
    };
    page = await renderPage('/archive');
    await page.click(button(rowOf(page.container, '搬家'), '归位'));
    expect(notice(page.container)).toBe('数据库被锁住了');
    expect(rowTexts(page.container)).toEqual(['搬家2026-07-30 08:00归位']);
  });
});

describe('the bin', () => {
  const seed = () =>
    binCore(
      [folder({ id: 'fld_w', name: '工作', status: 'trashed' })],
      [
        project({ id: 'prj_c', folderId: 'fld_w', name: '随行', effectiveStatus: 'trashed' }),
        project({ id: 'prj_o', folderId: 'fld_w', name: '自己', status: 'trashed' }),
      ],
      [
        item({ id: 'itm_a', title: '买菜', deletedAt: '2026-07-31T20:00' }),
        item({ id: 'itm_b', kind: 'note', title: '', deletedAt: '2026-07-31T21:00' }),
        item({ id: 'itm_c', title: '随项目', projectId: 'prj_o', deletedAt: '2026-07-31T21:00', deletedWithParent: true }),
      ],
    );

  it('empties a folder with a carried project and one binned on its own, one purge after another', async () => {
    const core = seed();
    page = await renderPage('/trash');
    expect(rowTexts(page.container)).toEqual([
      '工作2026-07-30 08:00还原彻底删除',
      '随行随「工作」一起2026-07-30 08:00还原彻底删除',
      '自己2026-07-30 08:00还原彻底删除',
      '未命名2026-07-31 21:00还原彻底删除',
      '买菜2026-07-31 20:00还原彻底删除',
    ]);
    await page.click(page.byText('清空回收站', 'button')[0]);
    const dialog = page.container.querySelector('[role="alertdialog"]');
    expect(dialog?.querySelector('.confirm-title')?.textContent).toBe('清空回收站？');
    expect(dialog?.querySelector('.confirm-body')?.textContent).toBe('回收站里的 1 组列表和 2 条记录都会被删掉，拿不回来了。');
    core.clear();
    await page.click(page.byText('清空', 'button')[0]);
    const purges = core.calls.filter((c) => c.cmd.startsWith('purge_')).map((c) => `${c.cmd} ${String(c.args.id)}`);
    expect(purges).toEqual([
      'purge_item itm_b',
      'purge_item itm_a',
      'purge_project prj_o',
      'purge_project prj_c',
      'purge_folder fld_w',
    ]);
    expect(core.folders).toEqual([]);
    expect(core.projects).toEqual([]);
    expect(page.container.querySelector('.shelf-empty')?.textContent).toBe('回收站是空的。');
  });

  it('asks before purging a folder, counting its listed projects, and cancelling purges nothing', async () => {
    const core = seed();
    page = await renderPage('/trash');
    await page.click(button(rowOf(page.container, '工作'), '彻底删除'));
    const dialog = page.container.querySelector('[role="alertdialog"]');
    expect([dialog?.querySelector('.confirm-title')?.textContent, dialog?.querySelector('.confirm-body')?.textContent]).toEqual([
      '彻底删除「工作」？',
      '这个文件夹和它里面的 2 个项目都会被删掉，拿不回来了。',
    ]);
    await page.click(page.byText('取消', 'button')[0]);
    expect(core.names().filter((n) => n.startsWith('purge_'))).toEqual([]);
    await page.click(button(rowOf(page.container, '未命名'), '彻底删除'));
    expect(page.container.querySelector('.confirm-title')?.textContent).toBe('彻底删除「未命名」？');
    expect(page.container.querySelector('.confirm-body')?.textContent).toBe('删掉之后拿不回来了。');
    await page.click(page.byText('彻底删除', '.confirm-buttons button')[0]);
    expect(core.items.has('itm_b')).toBe(false);
    expect(rowOf(page.container, '未命名')).toBeUndefined();
  });

  it('restores a record and a project; one that had to leave its binned folder says so', async () => {
    const core = seed();
    page = await renderPage('/trash');
    await page.click(button(rowOf(page.container, '买菜'), '还原'));
    expect(core.items.get('itm_a')?.deletedAt).toBeNull();
    expect(rowOf(page.container, '买菜')).toBeUndefined();
    await page.click(button(rowOf(page.container, '自己'), '还原'));
    expect(page.container.querySelector('.shelf-line')?.textContent).toBe('「工作」还在回收站里，这个项目已经放到顶层。');
    expect(core.projects.find((p) => p.id === 'prj_o')).toMatchObject({ folderId: null, status: 'active' });
  });

  it('a purge the core refuses keeps the row and shows the message', async () => {
    const core = seed();
    core.handlers.purge_item = () => {
      throw { code: 'io', message: '附件删不掉', retryable: false };
    };
    page = await renderPage('/trash');
    await page.click(button(rowOf(page.container, '买菜'), '彻底删除'));
    await page.click(page.byText('彻底删除', '.confirm-buttons button')[0]);
    expect(notice(page.container)).toBe('附件删不掉');
    expect(rowOf(page.container, '买菜')).toBeDefined();
  });
});

describe('an unknown path', () => {
  it('shows the sidebar and a short line instead of an error page', async () => {
    binCore([], []);
    page = await renderPage('/no/such/page');
    expect(page.byLabel('Main navigation')).toHaveLength(1);
    expect(page.container.querySelector('.not-found-line')?.textContent).toBe('找不到这个页面。');
  });
});
