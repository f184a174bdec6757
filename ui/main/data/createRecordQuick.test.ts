import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fakeCore, item } from '../../tests/fakeCore';
import { loadSlices, makePageStore } from './pageStore';
import { createRecordQuick } from './createRecordQuick';

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2026, 7, 1, 9, 30));
});
afterEach(() => vi.useRealTimers());

async function setUp() {
  const core = fakeCore([
    item({ id: 'itm_t', projectId: 'prj_a', ord: 4 }),
    item({ id: 'itm_n', kind: 'note', projectId: 'prj_a', ord: 7 }),
    item({ id: 'itm_inbox', ord: 40 }),
  ]);
  const store = makePageStore();
  await loadSlices(['task', 'note', 'event'], store);
  core.clear();
  const argsOf = (cmd: string) => core.calls.filter((c) => c.cmd === cmd).map((c) => c.args);
  return { core: { ...core, argsOf }, store };
}

describe('createRecordQuick', () => {
  it('puts a task one above the largest ord of the project, of any kind, and reloads only tasks', async () => {
    const { core, store } = await setUp();
    const id = await createRecordQuick('task', '买菜', 'prj_a', null, store);
    expect(core.argsOf('create_item')).toEqual([
      {
        item: { projectId: 'prj_a', kind: 'todo', title: '买菜', body: '', at: null, duration: null, rrule: null, reminder: null, ord: 8 },
        now: '2026-08-01T09:30',
      },
    ]);
    expect(core.names()).toEqual(['create_item', 'get_item', 'list_all_items']);
    expect(store.getState().task.all.map((t) => t.id)).toContain(id);
  });

  it('does not count binned records, and starts an empty place at 0', async () => {
    const { core, store } = await setUp();
    // Binned on the page, not yet reloaded.
    store.dispatch({ type: 'note/notePatched', payload: { noteId: 'itm_n', patch: { deletedAt: '2026-08-01T09:00' } } });
    await createRecordQuick('note', '想法', 'prj_a', null, store);
    await createRecordQuick('note', '另一个', 'prj_new', null, store);
    expect(core.argsOf('create_item').map((a) => (a.item as { ord: number }).ord)).toEqual([5, 0]);
  });

  it('gives a task its time with a save, and an event without one today all day', async () => {
    const { core, store } = await setUp();
    const task = await createRecordQuick('task', '开会', null, { at: '2026-08-02T10:00', duration: 60 }, store);
    await createRecordQuick('event', '生日', null, null, store);
    await createRecordQuick('note', '纪要', null, { at: '2026-08-02T10:00', duration: 60 }, store);
    expect(core.argsOf('save_item')).toEqual([
      { id: task, saveInput: { patch: { at: '2026-08-02T10:00', duration: 60 } }, now: '2026-08-01T09:30' },
    ]);
    const created = core.argsOf('create_item').map((a) => a.item as { kind: string; at?: string | null; ord: number });
    expect(created.map((c) => [c.kind, c.at ?? null, c.ord])).toEqual([
      ['todo', null, 41],
      ['event', '2026-08-01', 42],
      ['note', null, 43],
    ]);
  });

  it('rejects when the core refuses and reloads nothing', async () => {
    const { core, store } = await setUp();
    core.handlers.create_item = () => {
      throw { code: 'invalidInput', message: '标题太长', retryable: false };
    };
    await expect(createRecordQuick('task', 'x', null, null, store)).rejects.toThrow('标题太长');
    expect(core.names()).toEqual(['create_item']);
  });
});
