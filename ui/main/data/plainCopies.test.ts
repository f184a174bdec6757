import { afterEach, describe, expect, it } from 'vitest';
import { setTransport } from '../../shared/transport';
import { fakeCore, item } from '../../tests/fakeCore';
import { loadTasks, makePageStore, readBackRecord, taskPatched, type PageState, type PageStore } from './pageStore';
import { freezeWithPlainCopy, readable } from './plainCopies';

afterEach(() => setTransport(null));

const lists = (state: PageState) => [state.task.all, state.note.items, state.event.items] as const;

describe('plain copies of the record lists', () => {
  it('a list frozen with one reads as itself', () => {
    const records = [{ id: 'a' }, { id: 'b' }];
    const list = freezeWithPlainCopy(records.slice());
    expect(Object.isFrozen(list)).toBe(true);
    expect(readable(list)).not.toBe(list);
    expect(readable(list)).toEqual(records);
    expect(readable(list).every((r, i) => r === list[i])).toBe(true);
    const other = [{ id: 'c' }];
    expect(readable(other)).toBe(other);
  });

  it.each<[string, (store: PageStore, core: ReturnType<typeof fakeCore>) => Promise<unknown>]>([
    ['a reload that changes a record', async (store, core) => ((core.items.get('itm_b')!.title = '新'), store.dispatch(loadTasks()))],
    ['a reload that adds a record', async (store, core) => (core.items.set('itm_z', item({ id: 'itm_z', ord: 9 })), store.dispatch(loadTasks()))],
    ['a patch', async (store) => store.dispatch(taskPatched({ taskId: 'itm_a', patch: { status: 'done' } }))],
    ['a record read back', async (store, core) => ((core.items.get('itm_e')!.title = '改'), store.dispatch(readBackRecord('itm_e')))],
  ])('every list the store holds after %s reads as the list itself', async (_, change) => {
    const core = fakeCore([
      item({ id: 'itm_a', ord: 0 }),
      item({ id: 'itm_b', ord: 1 }),
      item({ id: 'itm_n', kind: 'note', ord: 2 }),
      item({ id: 'itm_e', kind: 'event', status: 'scheduled', ord: 3 }),
    ]);
    const store = makePageStore();
    await store.dispatch(loadTasks());
    await change(store, core);
    for (const list of lists(store.getState())) {
      expect(Object.isFrozen(list)).toBe(true);
      const read = readable<object>(list);
      expect(read).toHaveLength(list.length);
      expect(read.every((r, i) => r === list[i])).toBe(true);
    }
  });
});
