import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Item } from '../../shared/bindings';

// The read sent ahead lives in its module, once per page: each test starts
// from a fresh set of modules, as a page does.
async function page() {
  vi.resetModules();
  const [fakeCoreModule, store, ahead, transport, bindings] = await Promise.all([
    import('../../tests/fakeCore'),
    import('./pageStore'),
    import('./recordsAhead'),
    import('../../shared/transport'),
    import('../../shared/bindings'),
  ]);
  return { ...fakeCoreModule, ...store, ...ahead, ...transport, ...bindings };
}

let setTransport: ((t: null) => void) | null = null;
beforeEach(() => (setTransport = null));
afterEach(() => setTransport?.(null));

function deferred<T>() {
  let resolve: (value: T) => void = () => {};
  const promise = new Promise<T>((r) => (resolve = r));
  return { promise, resolve };
}

const ids = (list: readonly { id: string }[]) => list.map((r) => r.id);

describe('the read of every record sent as the page starts', () => {
  it('is sent at once, and the first records load takes its answer instead of asking again', async () => {
    const p = await page();
    setTransport = p.setTransport;
    const core = p.fakeCore([p.item({ id: 'itm_t' }), p.item({ id: 'itm_n', kind: 'note' }), p.item({ id: 'itm_e', kind: 'event', status: 'scheduled' })]);
    const answer = deferred<Item[]>();
    const listAll = core.handlers.list_all_items!;
    core.handlers.list_all_items = () => answer.promise;
    p.readRecordsAhead();
    p.readRecordsAhead();
    expect(core.names()).toEqual(['list_all_items']);

    const store = p.makePageStore();
    const loading = p.loadSlices(['task', 'note', 'event'], store);
    expect(store.getState().task.status).toBe('loading');
    answer.resolve(listAll({}) as Item[]);
    await loading;
    const state = store.getState();
    expect([ids(state.task.all), ids(state.note.items), ids(state.event.items)]).toEqual([['itm_t'], ['itm_n'], ['itm_e']]);
    expect([state.task.status, state.note.load, state.event.load]).toEqual(['ready', 'ready', 'ready']);
    expect(core.names()).toEqual(['list_all_items']);

    // Only the first load: every later one reads anew.
    core.handlers.list_all_items = listAll;
    await store.dispatch(p.loadTasks());
    expect(core.names()).toEqual(['list_all_items', 'list_all_items']);
  });

  it('is not taken by a load after a write, which it may have missed', async () => {
    const p = await page();
    setTransport = p.setTransport;
    const core = p.fakeCore([p.item({ id: 'itm_1', title: '旧' })]);
    p.readRecordsAhead();
    await p.commandClient.saveItem('itm_1', { patch: { title: '新' } }, '2026-08-01T09:00');
    const store = p.makePageStore();
    await store.dispatch(p.loadTasks());
    expect(core.names()).toEqual(['list_all_items', 'save_item', 'list_all_items']);
    expect(store.getState().task.all.map((t) => t.title)).toEqual(['新']);
  });

  it.each([
    ['a refusal without a message', () => 'command refused', ['任务没读出来。', '笔记没读出来。', '日程没读出来。']],
    ['a failure with its own message', () => ({ code: 'db', message: '数据库忙', retryable: true }), ['数据库忙', '数据库忙', '数据库忙']],
  ])('that fails (%s) fails the first load as a read of its own would', async (_name, failure, texts) => {
    const p = await page();
    setTransport = p.setTransport;
    const core = p.fakeCore([p.item({ id: 'itm_1' })]);
    const listAll = core.handlers.list_all_items!;
    core.handlers.list_all_items = () => {
      throw failure();
    };
    p.readRecordsAhead();
    core.handlers.list_all_items = listAll;
    const store = p.makePageStore();
    await p.loadSlices(['task', 'note', 'event'], store);
    const state = store.getState();
    expect([state.task.status, state.note.load, state.event.load]).toEqual(['failed', 'failed', 'failed']);
    expect([state.task.error, state.note.error, state.event.error]).toEqual(texts);
    expect(core.names()).toEqual(['list_all_items']);
  });

  it('that fails on the road while no load has asked for it yet is no unhandled rejection', async () => {
    const p = await page();
    setTransport = p.setTransport;
    const broken = new Error('the road is down');
    p.setTransport({ invoke: () => Promise.reject(broken), listen: () => Promise.reject(broken), emit: () => Promise.reject(broken) });
    const unhandled = vi.fn();
    process.on('unhandledRejection', unhandled);
    try {
      p.readRecordsAhead();
      // Rejections nobody handled are told of once the microtasks have run out.
      await new Promise((r) => setTimeout(r, 0));
      await new Promise((r) => setTimeout(r, 0));
      expect(unhandled).not.toHaveBeenCalled();
    } finally {
      process.off('unhandledRejection', unhandled);
    }
    const store = p.makePageStore();
    await store.dispatch(p.loadTasks());
    expect(store.getState().task).toMatchObject({ status: 'failed', error: 'the road is down' });
  });
});
