import { afterEach, describe, expect, it } from 'vitest';
import { commandClient } from '../../shared/bindings';
import { setTransport } from '../../shared/transport';
import { fakeCore, item } from '../../tests/fakeCore';
import { fakeTransport } from '../../tests/fakeTransport';
import {
  loadChangeLog,
  loadEvents,
  loadFolders,
  loadLinks,
  loadNotes,
  loadPeople,
  loadProjects,
  loadSlices,
  loadTags,
  loadTasks,
  makePageStore,
  planPageLoads,
  readBackRecord,
  taskPatched,
  type PageState,
} from './pageStore';
import type { Item } from '../../shared/bindings';

afterEach(() => setTransport(null));

function deferred<T>() {
  let resolve: (value: T) => void = () => {};
  const promise = new Promise<T>((r) => (resolve = r));
  return { promise, resolve };
}

const flush = () => new Promise((r) => setTimeout(r, 0));

describe('loading the lists', () => {
  it('splits the live records by kind, in order, and marks the lists ready', async () => {
    const core = fakeCore([
      item({ id: 'itm_e', kind: 'event', ord: 3, status: 'cancelled' }),
      item({ id: 'itm_t', kind: 'todo', ord: 1, status: 'done' }),
      item({ id: 'itm_n', kind: 'note', ord: 2 }),
      item({ id: 'itm_x', kind: 'todo', ord: 0, deletedAt: '2026-07-31T10:00' }),
    ]);
    const store = makePageStore();
    await loadSlices(['task', 'note', 'event'], store);
    const state = store.getState();
    expect(state.task).toMatchObject({ status: 'ready', error: null });
    expect(state.task.all.map((t) => [t.id, t.status])).toEqual([['itm_t', 'done']]);
    expect(state.note.items.map((n) => n.id)).toEqual(['itm_n']);
    expect(state.event.items.map((e) => [e.id, e.status])).toEqual([['itm_e', 'cancelled']]);
    expect(state.event.load).toBe('ready');
    expect(core.names()).toEqual(['list_all_items']);
  });

  it('keeps only the link fields the page uses', async () => {
    fakeTransport({
      list_links: () => [
        {
          id: 'lnk_1',
          fromKind: 'item',
          fromId: 'itm_1',
          toKind: 'project',
          toId: 'prj_1',
          kind: 'mentions',
          provenance: 'inferred',
          createdAt: '2026-08-01T09:00',
        },
      ],
    });
    const store = makePageStore();
    await store.dispatch(loadLinks());
    expect(store.getState().link.items).toEqual([
      { id: 'lnk_1', fromId: 'itm_1', toId: 'prj_1', provenance: 'inferred', createdAt: '2026-08-01T09:00' },
    ]);
  });

  it('takes folders and projects from the two halves of one read of the sidebar', async () => {
    const core = fakeTransport({ list_sidebar: () => [[{ id: 'fld_1' }], [{ id: 'prj_1' }]] });
    const store = makePageStore();
    await loadSlices(['folder', 'project'], store);
    expect(store.getState().folder.items).toEqual([{ id: 'fld_1' }]);
    expect(store.getState().project.items).toEqual([{ id: 'prj_1' }]);
    expect(core.names()).toEqual(['list_sidebar']);
  });

  it.each([
    ['tasks', loadTasks],
    ['notes', loadNotes],
    ['events', loadEvents],
  ])('a load of the %s alone fills all three record lists from one read', async (_name, load) => {
    const core = fakeCore([item({ id: 'itm_t' }), item({ id: 'itm_n', kind: 'note' }), item({ id: 'itm_e', kind: 'event', status: 'scheduled' })]);
    const store = makePageStore();
    await store.dispatch(load());
    const state = store.getState();
    expect([state.task.all, state.note.items, state.event.items].map((list) => list.map((r) => r.id))).toEqual([['itm_t'], ['itm_n'], ['itm_e']]);
    expect([state.task.status, state.note.load, state.event.load]).toEqual(['ready', 'ready', 'ready']);
    expect(core.names()).toEqual(['list_all_items']);
  });

  it('keeps the records a read back did not change, and the whole list when none did', async () => {
    const core = fakeCore([item({ id: 'itm_1', ord: 1 }), item({ id: 'itm_2', ord: 2 }), item({ id: 'itm_n', kind: 'note' })]);
    const store = makePageStore();
    await store.dispatch(loadTasks());
    const before = store.getState();
    await commandClient.saveItem('itm_2', { patch: { title: '改过' } }, '2026-08-01T09:00');
    await store.dispatch(loadTasks());
    const after = store.getState();
    expect(after.task.all[0]).toBe(before.task.all[0]);
    expect(after.task.all[1]).toMatchObject({ id: 'itm_2', title: '改过' });
    expect(after.note.items).toBe(before.note.items);
    expect(Object.isFrozen(after.task.all[1])).toBe(true);
    expect(core.names()).toEqual(['list_all_items', 'save_item', 'list_all_items']);
  });

  it('keeps a record the page changed while a read of every record was under way, and takes the others from the read', async () => {
    const later = deferred<unknown>();
    let reads = 0;
    fakeTransport({
      list_all_items: () => (reads++ === 0 ? [item({ id: 'itm_1', ord: 1 }), item({ id: 'itm_2', ord: 2 })] : later.promise),
      save_item: () => null,
    });
    const store = makePageStore();
    await store.dispatch(loadTasks());
    const reading = store.dispatch(loadTasks());
    await flush();
    // As the record writer does: the page's copy first, then the save.
    store.dispatch(taskPatched({ taskId: 'itm_1', patch: { status: 'done' } }));
    await commandClient.saveItem('itm_1', { patch: { status: 'done' } }, '2026-08-01T09:00');
    later.resolve([item({ id: 'itm_1', ord: 1 }), item({ id: 'itm_2', ord: 2, title: '别处改过' })]);
    await reading;
    expect(store.getState().task.all.map((t) => [t.id, t.status, t.title])).toEqual([
      ['itm_1', 'done', '写周报'],
      ['itm_2', 'open', '别处改过'],
    ]);
    expect(store.getState().task.status).toBe('ready');
  });

  const slices = [
    ['task', loadTasks, 'list_all_items', '任务没读出来。'],
    ['note', loadNotes, 'list_all_items', '笔记没读出来。'],
    ['event', loadEvents, 'list_all_items', '日程没读出来。'],
    ['folder', loadFolders, 'list_sidebar', '文件夹没读出来。'],
    ['project', loadProjects, 'list_sidebar', '项目没读出来。'],
    ['changeLog', loadChangeLog, 'list_changes', '变更记录没读出来。'],
    ['link', loadLinks, 'list_links', '关联没读出来。'],
    ['person', loadPeople, 'list_people', '联系人没读出来。'],
    ['tag', loadTags, 'list_tags', '标签没读出来。'],
  ] as const;

  const loadOf = (state: PageState, slice: (typeof slices)[number][0]) => {
    const s = state[slice];
    return { load: 'status' in s ? s.status : s.load, list: 'all' in s ? s.all : s.items, error: s.error };
  };

  it.each(slices)('%s: a failure without a message keeps the list and shows the failure text', async (slice, load, cmd, text) => {
    const answers: unknown[] = [cmd === 'list_sidebar' ? [[{ id: 'fld_1' }], [{ id: 'prj_1' }]] : [item({ id: 'itm_1', kind: slice === 'note' ? 'note' : slice === 'event' ? 'event' : 'todo' })]];
    fakeTransport({
      [cmd]: () => {
        const answer = answers.shift();
        if (answer === undefined) throw 'command refused';
        return answer;
      },
    });
    const store = makePageStore();
    expect(loadOf(store.getState(), slice).load).toBe('idle');
    await store.dispatch(load());
    const loaded = loadOf(store.getState(), slice);
    expect(loaded.load).toBe('ready');
    expect(loaded.list).toHaveLength(1);
    await store.dispatch(load());
    expect(loadOf(store.getState(), slice)).toEqual({ load: 'failed', list: loaded.list, error: text });
  });

  it("stores the failure's own message when it has one", async () => {
    fakeTransport({
      list_tags: () => {
        throw { code: 'db', message: '数据库忙', retryable: true };
      },
    });
    const store = makePageStore();
    await store.dispatch(loadTags());
    expect(store.getState().tag).toMatchObject({ load: 'failed', error: '数据库忙' });
  });
});

describe('a load asked for while the same list is loading', () => {
  function slowTags() {
    const answers: ReturnType<typeof deferred<unknown>>[] = [];
    const core = fakeTransport({
      list_tags: () => {
        const answer = deferred<unknown>();
        answers.push(answer);
        return answer.promise;
      },
      list_people: () => [],
      create_tag: () => 'tag_2',
    });
    return { core, answers };
  }
  // A write the running load may have missed.
  const write = () => commandClient.createTag('x', 'blue', '2026-08-01T09:00');

  it('shares the running one when nothing was written since it began', async () => {
    const { core, answers } = slowTags();
    const store = makePageStore();
    const first = store.dispatch(loadTags());
    const asked = [store.dispatch(loadTags()), store.dispatch(loadTags())];
    await flush();
    answers[0]!.resolve([{ id: 'tag_1', name: '旧', color: 'blue' }]);
    await Promise.all([first, ...asked]);
    expect(core.names()).toEqual(['list_tags']);
    expect(store.getState().tag).toMatchObject({ load: 'ready', items: [{ name: '旧' }] });
  });

  it('runs after the running one ends when a write was sent meanwhile, so the later answer lands', async () => {
    const { core, answers } = slowTags();
    const store = makePageStore();
    const first = store.dispatch(loadTags());
    await write();
    const second = store.dispatch(loadTags());
    let secondDone = false;
    void second.then(() => (secondDone = true));
    await flush();
    expect(core.names()).toEqual(['list_tags', 'create_tag']);
    expect(store.getState().tag.load).toBe('loading');

    answers[0]!.resolve([{ id: 'tag_1', name: '旧', color: 'blue' }]);
    await first;
    await flush();
    expect(core.names()).toEqual(['list_tags', 'create_tag', 'list_tags']);
    expect(secondDone).toBe(false);

    answers[1]!.resolve([{ id: 'tag_1', name: '新', color: 'blue' }]);
    await second;
    expect(store.getState().tag).toMatchObject({ load: 'ready', items: [{ name: '新' }] });
  });

  it('does not count the commands that leave the records as they are', async () => {
    const { core, answers } = slowTags();
    core.handlers.beta_client_info = () => ({});
    const store = makePageStore();
    const first = store.dispatch(loadTags());
    await commandClient.betaClientInfo();
    const second = store.dispatch(loadTags());
    await flush();
    answers[0]!.resolve([]);
    await Promise.all([first, second]);
    expect(core.names()).toEqual(['list_tags', 'beta_client_info']);
  });

  it('counts a write still unanswered when the load began as one it may miss', async () => {
    const answer = deferred<unknown>();
    const core = fakeTransport({ list_tags: () => [], create_tag: () => answer.promise });
    const store = makePageStore();
    const pending = write();
    const first = store.dispatch(loadTags());
    answer.resolve('tag_2');
    await pending;
    const second = store.dispatch(loadTags());
    await Promise.all([first, second]);
    expect(core.names()).toEqual(['create_tag', 'list_tags', 'list_tags']);
  });

  it('shares one follow-up among all that asked meanwhile, and then runs again only when asked', async () => {
    const { core, answers } = slowTags();
    const store = makePageStore();
    const running = store.dispatch(loadTags());
    await write();
    const waiting = [store.dispatch(loadTags()), store.dispatch(loadTags()), store.dispatch(loadTags())];
    await flush();
    answers[0]!.resolve([]);
    await running;
    await flush();
    answers[1]!.resolve([]);
    await Promise.all(waiting);
    expect(core.names()).toEqual(['list_tags', 'create_tag', 'list_tags']);

    const later = store.dispatch(loadTags());
    await flush();
    expect(core.names()).toHaveLength(4);
    answers[2]!.resolve([]);
    await later;
  });

  it('does not hold back a load of another list', async () => {
    const { core } = slowTags();
    const store = makePageStore();
    void store.dispatch(loadTags());
    await store.dispatch(loadPeople());
    expect(core.names()).toEqual(['list_tags', 'list_people']);
    expect(store.getState().person.load).toBe('ready');
  });

  it('runs after a failed load too', async () => {
    let calls = 0;
    fakeTransport({
      list_people: async () => {
        calls += 1;
        await flush();
        if (calls === 1) throw 'command refused';
        return [{ id: 'psn_1', name: '小明' }];
      },
      create_person: () => 'psn_1',
    });
    const store = makePageStore();
    const first = store.dispatch(loadPeople());
    await commandClient.createPerson('小明', '2026-08-01T09:00');
    const second = store.dispatch(loadPeople());
    await Promise.all([first, second]);
    expect(store.getState().person).toMatchObject({ load: 'ready', error: null, items: [{ name: '小明' }] });
  });
});

describe('the loads of a page that opens', () => {
  function core() {
    return fakeTransport({ list_tags: () => [], list_people: () => [], create_tag: () => 'tag_2' });
  }

  it('the first page reads again only what was not read since the last write; later pages read everything', async () => {
    core();
    const store = makePageStore();
    await store.dispatch(loadTags());
    expect(store.dispatch(planPageLoads(['tag', 'person']))).toEqual({ now: ['person'], afterFrame: [] });
    await store.dispatch(loadPeople());
    expect(store.dispatch(planPageLoads(['tag', 'person']))).toEqual({ now: [], afterFrame: ['tag', 'person'] });
  });

  it('the first page leaves a list being read to that read, and a later page asks for it now', async () => {
    const answer = deferred<unknown>();
    fakeTransport({ list_tags: () => answer.promise });
    const store = makePageStore();
    const running = store.dispatch(loadTags());
    expect(store.dispatch(planPageLoads(['tag']))).toEqual({ now: [], afterFrame: [] });
    expect(store.dispatch(planPageLoads(['tag']))).toEqual({ now: ['tag'], afterFrame: [] });
    answer.resolve([]);
    await running;
  });

  it('the first page reads a list again when a write came after its read', async () => {
    core();
    const store = makePageStore();
    await store.dispatch(loadTags());
    await commandClient.createTag('x', 'blue', '2026-08-01T09:00');
    expect(store.dispatch(planPageLoads(['tag']))).toEqual({ now: [], afterFrame: ['tag'] });
  });

  it('the first page reads a list again whose last read failed', async () => {
    fakeTransport({
      list_tags: () => {
        throw 'command refused';
      },
    });
    const store = makePageStore();
    await store.dispatch(loadTags());
    expect(store.dispatch(planPageLoads(['tag']))).toEqual({ now: ['tag'], afterFrame: [] });
  });
});

describe('reading one record back', () => {
  const library = () => [
    item({ id: 'itm_a', ord: 1 }),
    item({ id: 'itm_b', ord: 2, body: '旧正文' }),
    item({ id: 'itm_c', ord: 3 }),
    item({ id: 'itm_n', kind: 'note', ord: 4 }),
    item({ id: 'itm_e', kind: 'event', status: 'scheduled', at: '2026-08-02', ord: 5 }),
    item({ id: 'itm_x', ord: 6, deletedAt: '2026-07-31T08:00' }),
  ];
  const lists = (state: PageState) => ({ tasks: state.task.all, notes: state.note.items, events: state.event.items });
  const file = { id: 'att_1', itemId: 'itm_n', name: 'a.png', mime: 'image/png', size: 3, previewUrl: 'data:image/png;base64,AAA', addedAt: '2026-08-01T09:00' };

  it.each<[string, string, (items: Map<string, Item>) => void]>([
    ['a new body', 'itm_b', (items) => void (items.get('itm_b')!.body = '新正文')],
    ['a file attached', 'itm_n', (items) => void items.get('itm_n')!.attachments.push(file)],
    ['a file taken off', 'itm_n', (items) => void (items.get('itm_n')!.attachments = [])],
    ['purged meanwhile', 'itm_b', (items) => void items.delete('itm_b')],
    ['binned meanwhile', 'itm_e', (items) => void (items.get('itm_e')!.deletedAt = '2026-08-01T09:00')],
    ['restored meanwhile, so not held before', 'itm_x', (items) => void (items.get('itm_x')!.deletedAt = null)],
    ['moved in the order meanwhile', 'itm_a', (items) => void (items.get('itm_a')!.ord = 10)],
  ])('%s: the lists end as a read of every record leaves them, the other records kept', async (_, id, change) => {
    const core = fakeCore(library().map((i) => (i.id === 'itm_n' ? { ...i, attachments: [file] } : i)));
    const store = makePageStore();
    await store.dispatch(loadTasks());
    const before = lists(store.getState());
    change(core.items);
    core.clear();
    await store.dispatch(readBackRecord(id));
    expect(core.calls).toEqual([{ cmd: 'get_item', args: { id } }]);

    const whole = makePageStore();
    await whole.dispatch(loadTasks());
    const after = lists(store.getState());
    expect(after).toEqual(lists(whole.getState()));
    const held = new Map(Object.values(before).flat().map((r) => [r.id, r]));
    for (const record of Object.values(after).flat()) {
      if (record.id !== id) expect(record).toBe(held.get(record.id));
      expect(Object.isFrozen(record)).toBe(true);
    }
    for (const list of Object.values(after)) expect(Object.isFrozen(list)).toBe(true);
  });

  it('keeps every list as it was when the record is as the page holds it', async () => {
    const core = fakeCore(library());
    const store = makePageStore();
    await store.dispatch(loadTasks());
    const before = store.getState();
    await store.dispatch(readBackRecord('itm_b'));
    expect(lists(store.getState())).toStrictEqual(lists(before));
    expect(store.getState().task.all).toBe(before.task.all);
    expect(core.names()).toEqual(['list_all_items', 'get_item']);
  });

  it('waits for a read of every record that began before a write, so that read cannot land over it', async () => {
    const core = fakeCore(library());
    const store = makePageStore();
    await store.dispatch(loadTasks());
    const answer = deferred<void>();
    const list = core.handlers.list_all_items!;
    core.handlers.list_all_items = async (args) => {
      const stale = structuredClone(list(args));
      await answer.promise;
      return stale;
    };
    core.clear();
    const running = store.dispatch(loadTasks());
    await commandClient.saveItem('itm_b', { patch: { body: '新正文' } }, '2026-08-01T09:00');
    const readBack = store.dispatch(readBackRecord('itm_b'));
    await flush();
    expect(core.names()).toEqual(['list_all_items', 'save_item']);
    answer.resolve();
    await Promise.all([running, readBack]);
    expect(core.names()).toEqual(['list_all_items', 'save_item', 'get_item']);
    expect(store.getState().task.all.find((t) => t.id === 'itm_b')?.body).toBe('新正文');
  });

  it('reads again when a write was sent or answered while it was reading', async () => {
    const core = fakeCore(library());
    const store = makePageStore();
    await store.dispatch(loadTasks());
    const answer = deferred<void>();
    const get = core.handlers.get_item!;
    core.handlers.get_item = async (args) => {
      const stale = structuredClone(get(args));
      core.handlers.get_item = get;
      await answer.promise;
      return stale;
    };
    core.clear();
    const readBack = store.dispatch(readBackRecord('itm_b'));
    await flush();
    await commandClient.saveItem('itm_b', { patch: { title: '改过' } }, '2026-08-01T09:00');
    answer.resolve();
    await readBack;
    expect(core.names()).toEqual(['get_item', 'save_item', 'get_item']);
    expect(store.getState().task.all.find((t) => t.id === 'itm_b')).toMatchObject({ title: '改过', updatedAt: '2026-08-01T09:00' });
  });

  it('reads every record when the one cannot be read', async () => {
    const core = fakeCore(library());
    const store = makePageStore();
    await store.dispatch(loadTasks());
    core.items.get('itm_a')!.title = '别处改过';
    core.handlers.get_item = () => {
      throw { code: 'db', message: '数据库忙', retryable: true };
    };
    core.clear();
    await store.dispatch(readBackRecord('itm_b'));
    expect(core.names()).toEqual(['get_item', 'list_all_items']);
    expect(store.getState().task.all[0]?.title).toBe('别处改过');
  });
});
