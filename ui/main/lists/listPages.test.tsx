// @vitest-environment happy-dom
import { act } from 'react';
import { describe, expect, it } from 'vitest';
import { item } from '../../tests/fakeCore';
import { fakeSidebarCore, folder, project } from '../../tests/fakeSidebarCore';
import { atNineThirtyEachTest, renderPage, settle, type RenderedPage } from '../../tests/renderPage';
import { aiViewApplied } from '../data/agentTrace';

let page: RenderedPage | null = null;
atNineThirtyEachTest(
  () => page,
  () => (page = null),
);

const titles = () => [...page!.container.querySelectorAll('.record-list .card-title')].map((t) => t.textContent);
const emptyText = () => page!.container.querySelector('.list-empty')?.textContent ?? null;
const button = (name: string) => page!.byLabel(name)[0] ?? page!.byText(name, 'button')[0];

async function type(input: HTMLInputElement, text: string, key?: string) {
  await act(async () => {
    input.value = text;
    if (key) input.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }));
  });
  await settle();
}

describe('the Inbox', () => {
  it('says it is empty, then that nothing matches the filter', async () => {
    fakeSidebarCore();
    page = await renderPage('/inbox');
    expect(page.container.querySelector('h1')?.textContent).toBe('收件箱');
    expect(emptyText()).toBe('收件箱是空的。想到什么就在下面那块空白记下来。');
    await page.unmount();

    fakeSidebarCore([], [], [item({ id: 'itm_a', title: '买菜' })]);
    page = await renderPage('/inbox');
    expect(titles()).toEqual(['买菜']);
    await page.click(page.byText('笔记', 'button')[0]);
    expect(emptyText()).toBe('没有符合当前筛选的记录。');
  });

  it('creates on Enter and keeps the draft, creates the rest when the focus leaves, and nothing on Escape', async () => {
    const core = fakeSidebarCore();
    page = await renderPage('/inbox');
    await page.click(button('在「收件箱」里新建'));
    const input = () => page!.byLabel('新建到 收件箱')[0] as HTMLInputElement;
    expect(input().placeholder).toBe('写点什么，回车存到「收件箱」');
    await type(input(), '  ', 'Enter');
    await type(input(), '买菜', 'Enter');
    expect(input().value).toBe('');
    await page.click(page.byText('日程', 'button')[0]);
    await type(input(), '看牙');
    await act(async () => input().dispatchEvent(new FocusEvent('focusout', { bubbles: true, relatedTarget: null })));
    await settle();
    expect(page.byLabel('新建到 收件箱')).toEqual([]);
    await page.click(button('在「收件箱」里新建'));
    await type(input(), '不要了', 'Escape');
    await settle();
    const created = core.argsOf('create_item').map((a) => {
      const i = a.item as { kind: string; title: string; at?: string | null; ord: number };
      return [i.kind, i.title, i.at ?? null, i.ord];
    });
    expect(created).toEqual([
      ['todo', '买菜', null, 0],
      ['event', '看牙', '2026-08-01', 1],
    ]);
    expect(titles()).toEqual(['买菜', '看牙']);
  });

  it('folds the done tasks under the list', async () => {
    fakeSidebarCore([], [], [item({ id: 'itm_d', title: '已办', status: 'done' }), item({ id: 'itm_o', title: '未办', ord: 2 })]);
    page = await renderPage('/inbox');
    const header = page.container.querySelector('.completed-header') as HTMLButtonElement;
    expect(header.textContent).toBe('已完成1');
    expect(header.getAttribute('aria-expanded')).toBe('false');
    expect(titles()).toEqual(['未办']);
    await page.click(header);
    expect(titles()).toEqual(['未办', '已办']);
    // The open list is ordered by hand, the done tasks are not.
    expect(page.byLabel('拖动排序')).toHaveLength(1);
  });
});

describe('an AI view on a project page', () => {
  it('stands in for the filter and view until cleared', async () => {
    fakeSidebarCore(
      [],
      [project({ id: 'prj_1' })],
      [item({ id: 'itm_t', title: '任务一', projectId: 'prj_1' }), item({ id: 'itm_n', kind: 'note', title: '笔记一', projectId: 'prj_1' })],
    );
    page = await renderPage('/project/prj_1');
    const pressed = () => page!.byText('笔记', 'button').map((b) => b.getAttribute('aria-pressed'));
    expect(page.container.querySelector('.ai-view-bar')).toBeNull();
    await act(async () => {
      page!.store.dispatch(aiViewApplied({ path: '/project/prj_1', intent: { kinds: ['note'], group: 'kind' } }));
    });
    await settle();
    expect(page.container.querySelector('.ai-view-bar')?.textContent).toBe('✦ AI 筛选清除筛选');
    expect(pressed()).toEqual(['true']);
    expect(titles()).toEqual(['笔记一']);
    expect(page.byText('分组：按类型', 'button')).toHaveLength(1);
    await page.click(page.byText('清除筛选', 'button')[0]);
    expect(page.container.querySelector('.ai-view-bar')).toBeNull();
    expect(pressed()).toEqual(['false']);
    expect(titles()).toEqual(['任务一', '笔记一']);
  });
});

describe('a folder list', () => {
  it('lists its active projects by project and creates into the project chosen', async () => {
    const core = fakeSidebarCore(
      [folder({ id: 'fld_a' })],
      [
        project({ id: 'p2', name: '乙', folderId: 'fld_a', ord: 1 }),
        project({ id: 'p1', name: '甲', folderId: 'fld_a', ord: 0 }),
        project({ id: 'p3', name: '丙', folderId: 'fld_a', status: 'archived' }),
      ],
      [
        item({ id: 'itm_1', title: '甲的事', projectId: 'p1' }),
        item({ id: 'itm_2', title: '乙的事', projectId: 'p2' }),
        item({ id: 'itm_3', title: '丙的事', projectId: 'p3' }),
      ],
    );
    page = await renderPage('/folder/fld_a');
    const headings = [...page.container.querySelectorAll('.record-group-heading')].map((h) => h.textContent);
    expect(headings).toEqual(['乙1', '甲1']);
    expect(page.byText('分组：按项目', 'button')).toHaveLength(1);
    // The first active project by order is the first target.
    expect(page.byLabel('在「甲」里新建')).toHaveLength(1);
    await page.click(page.container.querySelector('.compose-target button')!);
    const menu = page.byLabel('新建到哪个项目')[0]!;
    expect([...menu.querySelectorAll('button')].map((b) => [b.textContent, b.disabled])).toEqual([
      ['✓ 甲', true],
      ['乙', false],
    ]);
    await page.click([...menu.querySelectorAll('button')][1]);
    await page.click(button('在「乙」里新建'));
    await type(page.byLabel('新建到 乙')[0] as HTMLInputElement, '乙的新事', 'Enter');
    expect(core.argsOf('create_item').map((a) => (a.item as { projectId: string }).projectId)).toEqual(['p2']);
  });

  it('with projects but no records says so', async () => {
    fakeSidebarCore([folder({ id: 'fld_a' })], [project({ id: 'p1', folderId: 'fld_a' })]);
    page = await renderPage('/folder/fld_a');
    expect(emptyText()).toBe('这个文件夹下的项目还什么都没有。');
  });

  it("has a timeline of its active projects' records", async () => {
    fakeSidebarCore(
      [folder({ id: 'fld_a' })],
      [project({ id: 'p1', folderId: 'fld_a' }), project({ id: 'p2', folderId: 'fld_a', status: 'archived' })],
      [
        item({ id: 'itm_a', kind: 'note', title: '活项目的笔记', projectId: 'p1', at: '2026-07-31' }),
        item({ id: 'itm_b', kind: 'note', title: '归档项目的笔记', projectId: 'p2', at: '2026-07-31' }),
      ],
    );
    page = await renderPage('/folder/fld_a/timeline');
    const rows = [...page.container.querySelectorAll('.timeline-entry')].map((e) => e.textContent);
    expect(rows).toEqual(['Jul 31活项目的笔记笔记']);
  });

  it('without active projects offers to make one instead of a list', async () => {
    const core = fakeSidebarCore([folder({ id: 'fld_a' })], []);
    page = await renderPage('/folder/fld_a');
    expect(emptyText()).toBe('这个文件夹里还没有项目。');
    expect(page.container.querySelector('.quick-create-blank')).toBeNull();
    await page.click(page.byText('新建项目', 'button')[0]);
    expect(core.argsOf('create_project')).toEqual([{ name: '', folderId: 'fld_a', now: '2026-08-01T09:30' }]);
  });
});

describe('the Today page', () => {
  it('says it is reading, then that nothing is owed', async () => {
    const core = fakeSidebarCore();
    const waiting: (() => void)[] = [];
    const answer = core.handlers.list_all_items!;
    core.handlers.list_all_items = (args) => new Promise((done) => waiting.push(() => done(answer(args))));
    page = await renderPage('/today');
    expect(page.container.querySelector('h1')?.textContent).toBe('Today');
    expect(emptyText()).toBe('正在读取…');
    // Loads asked for meanwhile wait their turn; answer them all.
    for (let round = 0; round < 5 && waiting.length > 0; round++) {
      await act(async () => waiting.splice(0).forEach((release) => release()));
      await settle();
    }
    expect(emptyText()).toBe('今天没有欠着的事。');
    expect(page.container.querySelector('.now-marker')).toBeNull();
  });

  it("shows the task list's load error", async () => {
    const core = fakeSidebarCore();
    core.handlers.list_all_items = () => {
      throw { code: 'db', message: '', retryable: false };
    };
    page = await renderPage('/today');
    expect(emptyText()).toBe('任务没读出来。');
  });

  it('leaves out records of archived projects', async () => {
    fakeSidebarCore(
      [],
      [project({ id: 'p_live' }), project({ id: 'p_old', status: 'archived' })],
      [
        item({ id: 'itm_a', title: '活的', projectId: 'p_live', at: '2026-08-01T10:00' }),
        item({ id: 'itm_b', title: '归档的', projectId: 'p_old', at: '2026-08-01T10:00' }),
      ],
    );
    page = await renderPage('/today');
    expect(titles()).toEqual(['活的']);
    expect(page.byLabel('Current time 9:30 AM')).toHaveLength(1);
    // Today's rows are not ordered by hand.
    expect(page.byLabel('拖动排序')).toEqual([]);
  });
});

describe('a project timeline', () => {
  it('shows progress by default, every record on request, and the empty texts', async () => {
    const core = fakeSidebarCore([], [project({ id: 'p1', status: 'archived' })], [item({ id: 'itm_a', title: '改标题', projectId: 'p1' })]);
    core.handlers.list_changes = () => [
      { id: 'chg_1', targetKind: 'item', targetId: 'itm_a', at: '2026-07-30T09:00', field: 'title', from: '旧', to: '改标题' },
    ];
    page = await renderPage('/project/p1/timeline');
    expect(emptyText()).toBe('还没有算得上进展的动静。看看「全部记录」。');
    await page.click(page.byText('全部记录', 'button')[0]);
    const rows = [...page.container.querySelectorAll('.timeline-entry')].map((e) => e.textContent);
    expect(rows).toEqual(['Jul 30改标题标题改到 改标题']);
    await page.unmount();

    fakeSidebarCore([], [project({ id: 'p1' })]);
    page = await renderPage('/project/p1/timeline');
    expect(emptyText()).toBe('这个项目还没有发生过什么。');
  });
});
