// @vitest-environment happy-dom
import { act, useState } from 'react';
import { createRoot } from 'react-dom/client';
import { Provider } from 'react-redux';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { afterEach, describe, expect, it } from 'vitest';
import { agentActed, aiViewApplied, rowFocused } from '../data/agentTrace';
import { useAiView, type AiListFilter, type AiListView } from '../parts/agent/applyAiView';
import { jumpRoute } from '../parts/agent/jumpRoute';
import { TouchedRow } from '../parts/agent/touchedRow';
import { makePageStore } from '../data/pageStore';
import type { AgentTrace, ProposalItem } from '../../shared/agentTracePayload';
import { emit, setTransport } from '../../shared/transport';
import { item } from '../../tests/fakeCore';
import { fakeSidebarCore, project } from '../../tests/fakeSidebarCore';
import { renderPage, settle } from '../../tests/renderPage';

type Page = Awaited<ReturnType<typeof renderPage>>;
let page: Page | null = null;

afterEach(async () => {
  await page?.unmount();
  page = null;
  setTransport(null);
});

const trace = (payload: AgentTrace) => act(async () => void emit('tolvik://agent-trace', payload));

async function until(check: () => boolean, rounds = 200) {
  for (let i = 0; i < rounds && !check(); i++) await settle(1);
  expect(check()).toBe(true);
}

const proposalItem = (key: number, kind: ProposalItem['kind'], title: string, at: string | null = null): ProposalItem => ({
  key: `ghost-${key}`,
  kind,
  title,
  meta: '来源：本轮对话',
  at,
});

/** The record and container writes the bridge sent, in order, as "command title-or-id". */
const writes = (core: ReturnType<typeof fakeSidebarCore>) =>
  core.calls
    .filter((c) => /^(create|purge)_/.test(c.cmd))
    .map((c) => `${c.cmd} ${String((c.args.item as { title?: string } | undefined)?.title ?? c.args.name ?? c.args.id)}`);

describe('proposal runs', () => {
  it('a folder, a project and two tasks: created in that order and into each other; cancel purges them newest first', async () => {
    const core = fakeSidebarCore();
    page = await renderPage('/today');
    await trace({
      kind: 'proposal',
      roundId: 'round-1',
      items: [proposalItem(0, 'task', '买牛奶'), proposalItem(1, 'project', '装修'), proposalItem(2, 'folder', '家'), proposalItem(3, 'task', '买灯')],
    });
    await until(() => page!.store.getState().agentTrace.proposal !== null);
    expect(writes(core)).toEqual(['create_folder 家', 'create_project 装修', 'create_item 买牛奶', 'create_item 买灯']);
    const [folderId, projectId] = [core.folders[0]!.id, core.projects[0]!.id];
    expect(core.argsOf('create_project')[0]).toMatchObject({ folderId });
    expect(core.argsOf('create_item').map((a) => a.item)).toMatchObject([
      { projectId, ord: 0, kind: 'todo' },
      { projectId, ord: 1, kind: 'todo' },
    ]);
    const staged = page.store.getState().agentTrace.proposal!;
    expect(staged.opId).toBe('round-1');
    expect(staged.created.map((c) => [c.key, c.kind])).toEqual([['ghost-2', 'folder'], ['ghost-1', 'project'], ['ghost-0', 'task'], ['ghost-3', 'task']]);
    // Loaded back before staging, so the sidebar and lists have the objects.
    expect(page.store.getState().project.items.map((p) => p.name)).toEqual(['装修']);
    expect(page.store.getState().task.all.map((t) => t.title)).toEqual(['买牛奶', '买灯']);

    core.clear();
    await trace({ kind: 'decision', roundId: 'round-1', decision: 'cancel' });
    await until(() => page!.store.getState().agentTrace.proposal === null && core.items.size === 0);
    const [first, second] = staged.created.slice(2).map((c) => c.id);
    expect(writes(core)).toEqual([`purge_item ${second}`, `purge_item ${first}`, `purge_project ${projectId}`, `purge_folder ${folderId}`]);
    expect(core.folders).toEqual([]);
  });

  it.each([
    ['a project page appends after its last record', '/project/prj_1', 'prj_1', [8, 9]],
    ['Today puts them into the inbox', '/today', null, [3, 4]],
  ])('%s', async (_, path, projectId, ords) => {
    const core = fakeSidebarCore([], [project({ id: 'prj_1' })], [
      item({ id: 'itm_a', projectId: 'prj_1', ord: 7 }),
      item({ id: 'itm_b', projectId: 'prj_1', ord: 3, kind: 'note' }),
      item({ id: 'itm_c', projectId: null, ord: 2 }),
    ]);
    page = await renderPage(path);
    await trace({ kind: 'proposal', roundId: 'round-2', items: [proposalItem(0, 'task', '甲'), proposalItem(1, 'note', '乙')] });
    await until(() => page!.store.getState().agentTrace.proposal !== null);
    expect(core.argsOf('create_item').map((a) => a.item)).toMatchObject([
      { projectId, ord: ords[0], kind: 'todo' },
      { projectId, ord: ords[1], kind: 'note' },
    ]);
  });

  it('an event with a time lasts an hour; one without is an all-day record of today', async () => {
    const core = fakeSidebarCore();
    page = await renderPage('/today');
    await trace({
      kind: 'proposal',
      roundId: 'round-3',
      items: [proposalItem(0, 'event', '评审', '2026-08-02T10:00:00'), proposalItem(1, 'event', '复盘')],
    });
    await until(() => page!.store.getState().agentTrace.proposal !== null);
    const today = new Date();
    const key = `${today.getFullYear()}-${String(today.getMonth() + 1).padStart(2, '0')}-${String(today.getDate()).padStart(2, '0')}`;
    expect(core.argsOf('create_item').map((a) => a.item)).toMatchObject([
      { kind: 'event', at: '2026-08-02T10:00:00', duration: 60 },
      { kind: 'event', at: key, duration: null },
    ]);
  });

  it('runs in arrival order: a cancel sent while its proposal is still being created removes it, and a second proposal replaces the first', async () => {
    const core = fakeSidebarCore();
    page = await renderPage('/today');
    await act(async () => {
      void emit('tolvik://agent-trace', { kind: 'proposal', roundId: 'round-1', items: [proposalItem(0, 'task', '一'), proposalItem(1, 'task', '二')] });
      void emit('tolvik://agent-trace', { kind: 'decision', roundId: 'round-1', decision: 'cancel' });
      void emit('tolvik://agent-trace', { kind: 'proposal', roundId: 'round-2', items: [proposalItem(0, 'task', '三')] });
      void emit('tolvik://agent-trace', { kind: 'proposal', roundId: 'round-3', items: [proposalItem(0, 'task', '四')] });
    });
    await until(() => page!.store.getState().agentTrace.proposal?.opId === 'round-3');
    expect([...core.items.values()].map((i) => i.title)).toEqual(['四']);
    const creates = writes(core).filter((w) => w.startsWith('create'));
    expect(creates).toEqual(['create_item 一', 'create_item 二', 'create_item 三', 'create_item 四']);
    // 一 and 二 go only once both exist; 三 goes before 四 is made.
    const log = writes(core);
    const purges = log.map((w, i) => [w, i] as const).filter(([w]) => w.startsWith('purge_item')).map(([, i]) => i);
    expect(purges).toHaveLength(3);
    expect(purges[0]).toBeGreaterThan(log.indexOf('create_item 二'));
    expect(purges[2]).toBeLessThan(log.indexOf('create_item 四'));
  });

  it('a confirm keeps the objects and clears the proposed style; a later cancel changes nothing', async () => {
    const core = fakeSidebarCore();
    page = await renderPage('/today');
    await trace({ kind: 'proposal', roundId: 'round-1', items: [proposalItem(0, 'task', '留着')] });
    await trace({ kind: 'decision', roundId: 'round-1', decision: 'confirm' });
    await until(() => core.items.size === 1 && page!.store.getState().agentTrace.proposal === null);
    await trace({ kind: 'decision', roundId: 'round-1', decision: 'cancel' });
    await settle();
    expect(core.names()).not.toContain('purge_item');
    expect(core.items.size).toBe(1);
  });

  it('a create that fails stages what was made, so cancelling removes it; the failure shows in the notice strip', async () => {
    const core = fakeSidebarCore();
    const create = core.handlers.create_item!;
    let creates = 0;
    core.handlers.create_item = (args) => {
      if (++creates === 2) throw { code: 'db', message: '数据库正忙', retryable: true };
      return create(args);
    };
    page = await renderPage('/today');
    await trace({ kind: 'proposal', roundId: 'round-1', items: [proposalItem(0, 'project', '新项目'), proposalItem(1, 'task', '一'), proposalItem(2, 'task', '二')] });
    await until(() => page!.store.getState().agentTrace.proposal !== null);
    expect(page.store.getState().agentTrace.proposal!.created.map((c) => c.title)).toEqual(['新项目', '一']);
    expect(page.container.querySelector('.notice-strip')?.textContent).toContain('提议的内容没能全部建好：数据库正忙');
    await trace({ kind: 'decision', roundId: 'round-1', decision: 'cancel' });
    await until(() => core.items.size === 0 && core.projects.length === 0);
  });

  it.each([
    ['items that are no list', { kind: 'proposal', roundId: 'round-1', items: { 0: proposalItem(0, 'task', '甲') } }],
    ['an item with a blank title', { kind: 'proposal', roundId: 'round-1', items: [proposalItem(0, 'task', '甲'), proposalItem(1, 'task', '  ')] }],
    ['an item of an unknown kind', { kind: 'proposal', roundId: 'round-1', items: [{ ...proposalItem(0, 'task', '甲'), kind: 'person' }] }],
  ])('a proposal with %s is refused whole with a notice and creates nothing', async (_case, payload) => {
    const core = fakeSidebarCore();
    page = await renderPage('/today');
    await trace(payload as unknown as AgentTrace);
    await until(() => page!.container.querySelector('.notice-strip') !== null);
    expect(page.container.querySelector('.notice-strip')?.textContent).toContain('这份提议看不懂，什么都没有建。');
    expect(writes(core)).toEqual([]);
    expect(page.store.getState().agentTrace.proposal).toBeNull();
  });

  it('a withdrawal that fails keeps what is left staged, so a second cancel finishes it', async () => {
    const core = fakeSidebarCore();
    const purge = core.handlers.purge_project!;
    let failOnce = true;
    core.handlers.purge_project = (args) => {
      if (failOnce) {
        failOnce = false;
        throw { code: 'db', message: '被锁住了', retryable: true };
      }
      return purge(args);
    };
    page = await renderPage('/today');
    await trace({ kind: 'proposal', roundId: 'round-1', items: [proposalItem(0, 'folder', '夹'), proposalItem(1, 'project', '项'), proposalItem(2, 'task', '事')] });
    await until(() => page!.store.getState().agentTrace.proposal !== null);
    await trace({ kind: 'decision', roundId: 'round-1', decision: 'cancel' });
    await until(() => core.items.size === 0 && page!.container.querySelector('.notice-strip') !== null);
    expect(page.container.querySelector('.notice-strip')?.textContent).toContain('提议的内容没能全部撤掉：被锁住了');
    expect(page.store.getState().agentTrace.proposal?.created.map((c) => c.title)).toEqual(['夹', '项']);
    await trace({ kind: 'decision', roundId: 'round-1', decision: 'cancel' });
    await until(() => core.projects.length === 0 && core.folders.length === 0 && page!.store.getState().agentTrace.proposal === null);
  });
});

describe('views, locating and marks', () => {
  it('a filter is kept for the path shown when it arrives', async () => {
    fakeSidebarCore();
    page = await renderPage('/today');
    await trace({ kind: 'filter', intent: { kinds: ['task'] } });
    expect(page.store.getState().agentTrace.aiView).toEqual({ path: '/today', intent: { kinds: ['task'] } });
  });

  it('locating a staged timed event aims the calendar at its week and focuses it', async () => {
    fakeSidebarCore();
    page = await renderPage('/today');
    await trace({ kind: 'proposal', roundId: 'round-1', items: [proposalItem(0, 'task', '甲'), proposalItem(1, 'event', '评审', '2026-08-02T10:00:00')] });
    await until(() => page!.store.getState().agentTrace.proposal !== null);
    const eventId = page.store.getState().agentTrace.proposal!.created[1]!.id;
    // The calendar page takes the aim as soon as it opens; note it when it is set.
    const aims: unknown[] = [];
    page.store.subscribe(() => {
      const aim = page!.store.getState().agentTrace.calendarAim;
      if (aim && aims.at(-1) !== aim) aims.push(aim);
    });
    await trace({ kind: 'locate', query: 'ghost:ghost-1' });
    await until(() => page!.path() === '/calendar');
    // The calendar takes the aim and clears it: the week of that day, with the event flashing.
    await until(() => page!.store.getState().agentTrace.calendarAim === null);
    expect(aims).toEqual([{ dateKey: '2026-08-02', view: 'week' }]);
    expect(page.store.getState().agentTrace).toMatchObject({ focused: eventId, locate: null });
    expect(page.container.querySelector('.hour-column')?.getAttribute('data-day-key')).toBe('2026-08-02');
    await until(() => page!.container.querySelector(`[data-item-key="${eventId}"] .focus-flash`) !== null);
    await trace({ kind: 'locate', query: 'ghost:ghost-0' });
    await until(() => page!.path() === '/inbox');
    await trace({ kind: 'locate', query: 'ghost:ghost-9' });
    await until(() => page!.store.getState().agentTrace.locate === null);
    expect(page.path()).toBe('/inbox');
  });

  it('locating by id waits until the record is loaded, then opens its project', async () => {
    const core = fakeSidebarCore([], [project({ id: 'prj_1' })]);
    page = await renderPage('/today');
    await trace({ kind: 'locate', query: 'id:itm_late' });
    await settle();
    expect(page.store.getState().agentTrace.locate).toBe('id:itm_late');
    core.items.set('itm_late', item({ id: 'itm_late', projectId: 'prj_1' }));
    await act(async () => void page!.store.dispatch(rowFocused(null)));
    await trace({ kind: 'locate', query: 'id:itm_late' });
    // The same query waits on; a load of the lists brings the record.
    await act(async () => {
      const { loadTasks } = await import('../data/pageStore');
      await page!.store.dispatch(loadTasks());
    });
    await until(() => page!.path() === '/project/prj_1');
    expect(page.store.getState().agentTrace).toMatchObject({ focused: 'itm_late', locate: null });
  });

  it('a jump opens its route with the chips as the AI filter bar, which can drop a chip or clear', async () => {
    fakeSidebarCore([], [project({ id: 'prj_1' })]);
    page = await renderPage('/today');
    await trace({
      kind: 'jump',
      target: { view: 'project', projectId: 'prj_1', chips: [{ id: 'c1', label: '本周' }, { id: 'c2', label: '小王' }] },
      focusId: 'itm_x',
    });
    await until(() => page!.path() === '/project/prj_1');
    expect(page.store.getState().agentTrace.focused).toBe('itm_x');
    expect(page.container.querySelector('.ai-filter-bar')?.textContent).toBe('AI 筛的本周 ×小王 ×清除');
    await page.click(page.byLabel('去掉「本周」')[0]);
    expect(page.container.querySelector('.ai-filter-bar')?.textContent).toBe('AI 筛的小王 ×清除');
    await page.click(page.byText('清除', 'button')[0]);
    expect(page.container.querySelector('.ai-filter-bar')).toBeNull();
  });

  it.each([
    [{ view: 'project', projectId: 'p', chips: [] }, '/project/p'],
    [{ view: 'folder', projectId: 'f', chips: [] }, '/folder/f'],
    [{ view: 'project', chips: [] }, '/today'],
    [{ view: 'folder', chips: [] }, '/today'],
    [{ view: 'inbox', chips: [] }, '/inbox'],
    [{ view: 'calendar', chips: [] }, '/calendar'],
    [{ view: 'today', chips: [] }, '/today'],
  ] as const)('jumpRoute %j', (target, route) => {
    expect(jumpRoute({ ...target, chips: [] })).toBe(route);
  });

  it('acted marks stay without a fade until the row is clicked; with one they go by themselves', async () => {
    fakeSidebarCore();
    page = await renderPage('/today');
    await trace({ kind: 'acted', opId: 'op-1', at: 1, verb: '整理', entities: [{ id: 'itm_1', title: '甲' }], fadeMs: 0 });
    await trace({ kind: 'acted', opId: 'op-2', at: 2, verb: '改期', entities: [{ id: 'itm_2', title: '乙' }], fadeMs: 30 });
    expect(Object.keys(page.store.getState().agentTrace.touched)).toEqual(['itm_1', 'itm_2']);
    expect(page.store.getState().agentTrace.activity.map((a) => a.opId)).toEqual(['op-2', 'op-1']);
    await act(async () => void (await new Promise((r) => setTimeout(r, 60))));
    expect(Object.keys(page.store.getState().agentTrace.touched)).toEqual(['itm_1']);
  });
});

describe('touchedRow', () => {
  function mountRows(store = makePageStore()) {
    const container = document.createElement('div');
    document.body.append(container);
    const root = createRoot(container);
    act(() =>
      root.render(
        <Provider store={store}>
          <TouchedRow id="itm_1">
            <span>甲</span>
          </TouchedRow>
          <TouchedRow id="itm_2">
            <span>乙</span>
          </TouchedRow>
        </Provider>,
      ),
    );
    return { store, container, unmount: () => act(() => root.unmount()) };
  }

  it('a plain row has no marks; a touched one shows the verb until clicked; a focused one flashes anew on every request', () => {
    const rows = mountRows();
    const [first, second] = [...rows.container.querySelectorAll<HTMLElement>('.touched-row')];
    expect(first!.className).toBe('touched-row');
    act(() => void rows.store.dispatch(agentActed({ opId: 'o', at: 1, verb: '整理', entities: [{ id: 'itm_1', title: '甲' }] })));
    const badge = rows.container.querySelector('.touched-badge')!;
    expect([badge.textContent, badge.getAttribute('title')]).toEqual(['AI 整理', '整理 · 点一下就不提了']);
    act(() => (rows.container.querySelector('.touched-row-marked span:last-child') as HTMLElement).click());
    expect(rows.container.querySelector('.touched-badge')).toBeNull();
    act(() => void rows.store.dispatch(rowFocused('itm_2')));
    const flash = rows.container.querySelector('.focus-flash');
    expect(flash).not.toBeNull();
    act(() => void rows.store.dispatch(rowFocused('itm_2')));
    expect(rows.container.querySelector('.focus-flash')).not.toBe(flash);
    expect(second).toBeDefined();
    rows.unmount();
  });
});

describe('useAiView', () => {
  interface Filter extends AiListFilter {
    label: string;
  }
  const empty: Filter = { kinds: [], peopleIds: [], tagIds: [], label: 'empty' };
  const defaults: AiListView = { sort: 'added', group: 'none' };
  const people = [
    { id: 'psn_1', name: '王小明' },
    { id: 'psn_2', name: '李雷' },
  ];
  const tags = [{ id: 'tag_1', name: '工作' }];
  let seen: { filter: Filter; view: AiListView; active: boolean; clear: () => void };

  function ListPage() {
    const [filter, setFilter] = useState<Filter>({ ...empty, label: 'own', kinds: ['note'] });
    const [view, setView] = useState<AiListView>({ sort: 'time', group: 'kind' });
    // Fresh lists on every render, as a page that filters them inline passes.
    const { active, clear } = useAiView({ filter, view, setFilter, setView, emptyFilter: empty, defaultView: defaults, people: [...people], tags: [...tags] });
    seen = { filter, view, active, clear };
    return null;
  }

  it('puts the page\'s filter aside for the intent\'s and brings it back on clear', async () => {
    const store = makePageStore();
    const router = createMemoryRouter([{ path: '/project/:id', element: <ListPage /> }], { initialEntries: ['/project/p1'] });
    const container = document.createElement('div');
    const root = createRoot(container);
    await act(async () => root.render(<Provider store={store}><RouterProvider router={router} /></Provider>));
    expect(seen.active).toBe(false);
    await act(async () => void store.dispatch(aiViewApplied({ path: '/project/other', intent: { kinds: ['task'] } })));
    expect(seen.active).toBe(false);
    await act(async () => void store.dispatch(aiViewApplied({ path: '/project/p1', intent: { kinds: ['task'], person: '小明', tag: '无此', starred: true, group: 'person' } })));
    expect(seen.active).toBe(true);
    expect(seen.filter).toEqual({ kinds: ['task'], peopleIds: ['psn_1'], tagIds: [], starred: true, label: 'empty' });
    expect(seen.view).toEqual({ sort: 'added', group: 'person' });
    await act(async () => void store.dispatch(aiViewApplied({ path: '/project/p1', intent: { person: '谁也不是' } })));
    expect(seen.filter).toEqual({ kinds: [], peopleIds: [], tagIds: [], label: 'empty' });
    await act(async () => seen.clear());
    expect(seen).toMatchObject({ active: false, filter: { label: 'own', kinds: ['note'] }, view: { sort: 'time', group: 'kind' } });
    expect(store.getState().agentTrace.aiView).toBeNull();
    await act(async () => root.unmount());
  });
});
