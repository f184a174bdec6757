// @vitest-environment happy-dom
import { act } from 'react';
import { describe, expect, it } from 'vitest';
import { folder, fakeSidebarCore, project } from '../../../tests/fakeSidebarCore';
import { atNineThirtyEachTest, renderPage, settle, type RenderedPage } from '../../../tests/renderPage';

let page: RenderedPage | null = null;
atNineThirtyEachTest(
  () => page,
  () => (page = null),
);

const title = () => page!.container.querySelector('.container-header h1')?.textContent ?? null;
const gone = () => page!.container.querySelector('.container-gone')?.textContent ?? null;

describe('the project and folder page frame', () => {
  it.each([
    ['an archived project', '/project/prj_old', null, '这个项目不在了。'],
    ['its timeline, which takes any status', '/project/prj_old/timeline', '旧项目', null],
    ['a project inside an archived folder', '/project/prj_in', null, '这个项目不在了。'],
    ['an archived folder', '/folder/fld_old', null, '这个文件夹不在了。'],
    ['an unnamed active folder', '/folder/fld_a', '未命名文件夹', null],
  ])('%s', async (_name, path, expectedTitle, expectedGone) => {
    fakeSidebarCore(
      [folder({ id: 'fld_a', name: '' }), folder({ id: 'fld_old', status: 'archived' })],
      [project({ id: 'prj_old', name: '旧项目', status: 'archived' }), project({ id: 'prj_in', folderId: 'fld_old' })],
    );
    page = await renderPage(path);
    expect([title(), gone()]).toEqual([expectedTitle, expectedGone]);
  });

  it('shows the tabs of the container', async () => {
    fakeSidebarCore([], [project({ id: 'prj_1' })]);
    page = await renderPage('/project/prj_1/timeline');
    const tabs = [...page.container.querySelectorAll('.page-tabs a')].map((a) => [a.textContent, a.getAttribute('href'), a.classList.contains('active')]);
    expect(tabs).toEqual([
      ['列表', '/project/prj_1', false],
      ['时间线', '/project/prj_1/timeline', true],
    ]);
  });

  it('archives the project from its menu and goes to Today', async () => {
    const core = fakeSidebarCore([], [project({ id: 'prj_1' })]);
    page = await renderPage('/project/prj_1');
    await page.click(page.container.querySelector('.container-header [aria-label="周报 的操作"]')!);
    await page.click(page.byText('归档', 'button')[0]);
    expect(core.argsOf('set_project_status')).toEqual([{ id: 'prj_1', status: 'archived', now: '2026-08-01T09:30' }]);
    expect(page.path()).toBe('/today');
  });

  it("asks before binning a folder, counting its active projects, then goes to Today", async () => {
    const core = fakeSidebarCore(
      [folder({ id: 'fld_a' })],
      [project({ id: 'p1', name: '甲', folderId: 'fld_a' }), project({ id: 'p2', name: '乙', folderId: 'fld_a', status: 'archived' })],
    );
    page = await renderPage('/folder/fld_a');
    await page.click(page.container.querySelector('.container-header [aria-label="工作 的操作"]')!);
    await page.click(page.byText('删除', 'button')[0]);
    expect(page.container.querySelector('[role="alertdialog"] p')?.textContent).toBe(
      '这个文件夹和它里面的 1 个项目都会移入回收站，可以再还原回来。',
    );
    await page.click(page.byText('移入回收站', 'button')[0]);
    expect(core.argsOf('set_folder_status')).toEqual([{ id: 'fld_a', status: 'trashed', now: '2026-08-01T09:30' }]);
    expect(page.path()).toBe('/today');
  });

  it('renames the title in place; an empty text changes nothing', async () => {
    const core = fakeSidebarCore([], [project({ id: 'prj_1' })]);
    page = await renderPage('/project/prj_1');
    const rename = async (text: string) => {
      await act(async () =>
        page!.container.querySelector('.container-header h1')!.dispatchEvent(new MouseEvent('dblclick', { bubbles: true })),
      );
      const input = page!.byLabel('重命名 周报').find((el) => el.tagName === 'INPUT') as HTMLInputElement;
      await act(async () => {
        input.value = text;
        input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
      });
      await settle();
    };
    await rename('');
    expect(core.names()).not.toContain('rename_project');
    await rename('月报');
    expect(core.argsOf('rename_project')).toEqual([{ id: 'prj_1', name: '月报', now: '2026-08-01T09:30' }]);
    expect(title()).toBe('月报');
  });
});
