// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Item } from '../../shared/bindings';
import { AppCallError } from '../../shared/client';
import { setTransport } from '../../shared/transport';
import { fakeCore, item } from '../../tests/fakeCore';
import { fakeTransport } from '../../tests/fakeTransport';
import { createUndoDeleteHolder, deleteWithUndo } from './deleteWithUndo';
import { loadSlices, makePageStore, type PageStore } from './pageStore';
import { addAttachments, createTag, createTask, reorderTasks, saveItemChanges, storeRecordBin } from './recordCommands';
import { changeRecordKind, kindChangeWithAttachmentsText, recordWriter, type RecordWriter } from './recordWriter';
import { failedText, noticeEvent } from './notices';
import { itemToEvent, itemToNote, itemToTask, type RecordEntry, type RecordPatch } from './records';

const now = '2026-08-01T10:15';

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2026, 7, 1, 10, 15, 30));
});

afterEach(() => {
  vi.useRealTimers();
  setTransport(null);
});

async function loadedStore(): Promise<PageStore> {
  const store = makePageStore();
  await loadSlices(['task', 'note', 'event'], store);
  return store;
}

const saves = (core: ReturnType<typeof fakeTransport>) => core.calls.filter((c) => c.cmd === 'save_item');

describe('saveItemChanges', () => {
  it.each<[string, RecordPatch, unknown]>([
    ['only the update time', { updatedAt: now }, null],
    ['attachments, order and the parent flag', { attachments: [], ord: 4, deletedWithParent: true, createdAt: now }, null],
    ['a cleared time', { at: null }, { patch: { at: null } }],
    ['no repeat', { repeat: 'none' }, { patch: { rrule: null } }],
    ['a bin time', { deletedAt: now, deletedWithParent: false }, { deleted: true }],
    ['a restore', { deletedAt: null }, { deleted: false }],
    ['tags and people', { tagIds: ['tag_1'], peopleIds: [] }, { tagIds: ['tag_1'], peopleIds: [] }],
    ['a title and a star', { title: '新标题', starred: true }, { patch: { title: '新标题', starred: true } }],
  ])('%s', async (_, patch, saveInput) => {
    const core = fakeTransport({ save_item: () => null });
    await saveItemChanges('itm_1', patch, now);
    expect(core.calls).toEqual(saveInput === null ? [] : [{ cmd: 'save_item', args: { id: 'itm_1', saveInput, now } }]);
  });

  it('throws a failed save as an AppCallError', async () => {
    fakeTransport({
      save_item: () => {
        throw { code: 'invalidInput', message: '标题不能为空', retryable: false };
      },
    });
    await expect(saveItemChanges('itm_1', { title: '' }, now)).rejects.toMatchObject({
      name: 'AppCallError',
      code: 'invalidInput',
    });
  });
});

describe('record commands', () => {
  it('creates a task with every time field empty and reads it back', async () => {
    const core = fakeCore();
    const task = await createTask('买菜', 'prj_1', 5, now);
    expect(core.calls[0]).toEqual({
      cmd: 'create_item',
      args: {
        item: { projectId: 'prj_1', kind: 'todo', title: '买菜', body: '', at: null, duration: null, rrule: null, reminder: null, ord: 5 },
        now,
      },
    });
    expect(core.names()).toEqual(['create_item', 'get_item']);
    expect(task).toMatchObject({ title: '买菜', projectId: 'prj_1', status: 'open', repeat: 'none', ord: 5 });
  });

  it('reorders by ascending ord', async () => {
    const core = fakeTransport({ reorder_items: () => null });
    await reorderTasks([
      { id: 'itm_b', ord: 2 },
      { id: 'itm_c', ord: 3 },
      { id: 'itm_a', ord: 1 },
    ]);
    expect(core.calls).toEqual([{ cmd: 'reorder_items', args: { orderedIds: ['itm_a', 'itm_b', 'itm_c'] } }]);
  });

  it('attaches files one after another and stops at the first failure', async () => {
    let running = 0;
    const core = fakeTransport({
      add_attachment: async ({ sourcePath }) => {
        expect(running).toBe(0);
        running += 1;
        await Promise.resolve();
        running -= 1;
        if (sourcePath === '/tmp/b.pdf') throw { code: 'io', message: '读不了文件', retryable: false };
        return 'att_1';
      },
    });
    await expect(addAttachments('itm_1', ['/tmp/a.png', '/tmp/b.pdf', '/tmp/c.txt'], now)).rejects.toBeInstanceOf(AppCallError);
    expect(core.calls.map((c) => c.args.sourcePath)).toEqual(['/tmp/a.png', '/tmp/b.pdf']);
  });

  it.each([
    [0, 'blue'],
    [5, 'green'],
    [6, 'blue'],
  ])('with %i tags a new tag is %s', async (count, color) => {
    const core = fakeTransport({
      list_tags: () => Array.from({ length: count }, (_, i) => ({ id: `tag_${i}`, name: `t${i}`, color: 'blue' })),
      create_tag: () => 'tag_new',
    });
    await expect(createTag('读书', now)).resolves.toEqual({ id: 'tag_new', name: '读书', color });
    expect(core.calls[1]).toEqual({ cmd: 'create_tag', args: { name: '读书', color, now } });
  });
});

describe('recordWriter', () => {
  it('patches the page copy with the update time first, then saves the page patch', async () => {
    const core = fakeCore([item({ id: 'itm_t', title: '旧' })]);
    const store = await loadedStore();
    core.clear();
    let seenBeforeSave: unknown;
    core.handlers.save_item = () => {
      seenBeforeSave = store.getState().task.all[0];
      return null;
    };
    await recordWriter(store).task('itm_t', { title: '新' });
    expect(seenBeforeSave).toMatchObject({ title: '新', updatedAt: now });
    expect(core.calls).toEqual([{ cmd: 'save_item', args: { id: 'itm_t', saveInput: { patch: { title: '新' } }, now } }]);
  });

  describe('a write the core refuses', () => {
    let notices: string[];
    const listen = (event: Event) => notices.push((event as CustomEvent<{ message: string }>).detail.message);
    beforeEach(() => {
      notices = [];
      window.addEventListener(noticeEvent, listen);
    });
    afterEach(() => window.removeEventListener(noticeEvent, listen));

    it('reads the list again so the stored values come back, and shows the core\'s message', async () => {
      const core = fakeCore([item({ id: 'itm_n', kind: 'note', title: '旧' })]);
      const store = await loadedStore();
      core.handlers.save_item = () => {
        throw { code: 'db', message: '数据库忙', retryable: true };
      };
      await expect(recordWriter(store).note('itm_n', { title: '新' })).resolves.toMatchObject({ ok: false, error: { retryable: true } });
      expect(store.getState().note.items[0]?.title).toBe('旧');
      expect(notices).toEqual(['数据库忙']);
    });

    it('drops a record purged behind the page\'s back', async () => {
      const core = fakeCore([item({ id: 'itm_t' })]);
      const store = await loadedStore();
      core.items.delete('itm_t');
      await expect(recordWriter(store).task('itm_t', { starred: true })).resolves.toMatchObject({ ok: false, error: { code: 'notFound' } });
      expect(store.getState().task.all).toEqual([]);
      expect(notices).toEqual(['找不到记录：itm_t']);
    });

    it('says the change was not kept when a refusal carries no message', async () => {
      const core = fakeCore([item({ id: 'itm_t', title: '旧' })]);
      const store = await loadedStore();
      core.handlers.save_item = () => {
        throw 'invalid args for command `save_item`';
      };
      await expect(recordWriter(store).task('itm_t', { title: '新' })).resolves.toMatchObject({ ok: false, error: expect.any(AppCallError) });
      expect(store.getState().task.all[0]?.title).toBe('旧');
      expect(notices).toEqual([failedText]);
    });

    it.each([
      ['adding files', (w: RecordWriter) => w.addFiles({ kind: 'task', id: 'itm_t' }, ['/tmp/a.png']), 'add_attachment'],
      ['removing a file', (w: RecordWriter) => w.removeFile({ kind: 'task', id: 'itm_t' }, 'att_1'), 'remove_attachment'],
      ['opening a file', (w: RecordWriter) => w.openFile({ kind: 'task', id: 'itm_t' }, 'att_1'), 'open_attachment'],
    ])('%s reads the record\'s list again and shows the message', async (_, act, command) => {
      const core = fakeCore([item({ id: 'itm_t' })]);
      const store = await loadedStore();
      core.handlers[command] = () => {
        throw { code: 'io', message: '文件不见了', retryable: false };
      };
      core.clear();
      await expect(act(recordWriter(store))).resolves.toMatchObject({ ok: false, error: { code: 'io' } });
      expect(core.names()).toEqual([command, 'list_all_items']);
      expect(notices).toEqual(['文件不见了']);
    });
  });

  it('reads back after files are added or removed, and not after one is opened', async () => {
    const core = fakeCore([item({ id: 'itm_t' })]);
    const store = await loadedStore();
    core.handlers.add_attachment = () => 'att_1';
    core.handlers.remove_attachment = () => null;
    core.handlers.open_attachment = () => null;
    const writer = recordWriter(store);
    const ref = { kind: 'task', id: 'itm_t' } as const;
    core.clear();
    await writer.addFiles(ref, ['/tmp/a.png', '/tmp/b.pdf']);
    expect(core.names()).toEqual(['add_attachment', 'add_attachment', 'get_item']);
    core.clear();
    await writer.removeFile(ref, 'att_1');
    expect(core.names()).toEqual(['remove_attachment', 'get_item']);
    core.clear();
    await writer.openFile(ref, 'att_1');
    expect(core.calls).toEqual([{ cmd: 'open_attachment', args: { id: 'att_1' } }]);
  });

  it('sends nothing for a record its list does not hold', async () => {
    const core = fakeCore([item({ id: 'itm_t' })]);
    const store = await loadedStore();
    core.clear();
    await recordWriter(store).event('itm_t', { title: '新' });
    await recordWriter(store).task('itm_missing', { title: '新' });
    expect(core.calls).toEqual([]);
    expect(store.getState().task.all[0]?.title).toBe('写周报');
  });

  it('picks the list by the reference and refuses other kinds', async () => {
    const core = fakeCore([item({ id: 'itm_e', kind: 'event' })]);
    const store = await loadedStore();
    const writer = recordWriter(store);
    await writer.common({ kind: 'event', id: 'itm_e' }, { status: 'cancelled' });
    expect(store.getState().event.items[0]?.status).toBe('cancelled');
    expect(saves(core)).toHaveLength(1);
    await expect(writer.common({ kind: 'project', id: 'prj_1' }, { title: 'x' })).rejects.toThrow('没有这种记录：project');
  });

  it('after a body edit reads back the record and the links, not every record', async () => {
    const core = fakeCore([item({ id: 'itm_a', ord: 1 }), item({ id: 'itm_t', ord: 2 }), item({ id: 'itm_n', kind: 'note', ord: 3 })]);
    core.handlers.list_links = () => [
      { id: 'lnk_1', fromKind: 'item', fromId: 'itm_t', toKind: 'item', toId: 'itm_n', kind: 'mentions', provenance: 'inferred', createdAt: now },
    ];
    const store = await loadedStore();
    const before = store.getState();
    const ref = { kind: 'task', id: 'itm_t' } as const;
    const writer = recordWriter(store);
    await writer.common(ref, { body: '见 [笔记](tolvik://note/itm_n)' });
    core.clear();
    await writer.reload(ref);
    expect(core.calls).toEqual(expect.arrayContaining([{ cmd: 'get_item', args: { id: 'itm_t' } }, { cmd: 'list_links', args: {} }]));
    expect(core.calls).toHaveLength(2);
    const after = store.getState();
    expect(after.task.all[1]).toEqual(itemToTask(core.items.get('itm_t')!));
    expect(after.task.all[0]).toBe(before.task.all[0]);
    expect(after.note.items).toBe(before.note.items);
    expect(after.link).toMatchObject({ load: 'ready', items: [{ fromId: 'itm_t', toId: 'itm_n' }] });
  });

  it('after a file is added or taken off, the record holds the files the core holds', async () => {
    const core = fakeCore([item({ id: 'itm_a', ord: 1 }), item({ id: 'itm_t', ord: 2 })]);
    const file = (path: string) => ({ id: `att_${path}`, itemId: 'itm_t', name: path, mime: 'text/plain', size: 1, previewUrl: null, addedAt: now });
    core.handlers.add_attachment = ({ itemId, sourcePath }) => {
      core.items.get(String(itemId))!.attachments.push(file(String(sourcePath)));
      return `att_${String(sourcePath)}`;
    };
    core.handlers.remove_attachment = ({ id }) => {
      const record = core.items.get('itm_t')!;
      record.attachments = record.attachments.filter((a) => a.id !== id);
      return null;
    };
    const store = await loadedStore();
    const kept = store.getState().task.all[0];
    core.clear();
    const writer = recordWriter(store);
    const ref = { kind: 'task', id: 'itm_t' } as const;
    const names = () => store.getState().task.all[1]?.attachments.map((a) => a.name);
    await writer.addFiles(ref, ['a.txt', 'b.txt']);
    expect(names()).toEqual(['a.txt', 'b.txt']);
    await writer.removeFile(ref, 'att_a.txt');
    expect(names()).toEqual(['b.txt']);
    expect(store.getState().task.all[1]).toEqual(itemToTask(core.items.get('itm_t')!));
    expect(store.getState().task.all[0]).toBe(kept);
    expect(core.names()).toEqual(['add_attachment', 'add_attachment', 'get_item', 'remove_attachment', 'get_item']);
  });
});

describe('deleteWithUndo over the page store', () => {
  it('restores a record a load has dropped with a direct save, then reloads its list', async () => {
    const core = fakeCore([item({ id: 'itm_t' })]);
    const store = await loadedStore();
    const holder = createUndoDeleteHolder();
    const overStore = deleteWithUndo(recordWriter(store).common, storeRecordBin(store), holder);

    await overStore.remove({ kind: 'task', id: 'itm_t' }, '写周报');
    expect(core.items.get('itm_t')?.deletedAt).toBe(now);
    await loadSlices(['task'], store);
    expect(store.getState().task.all).toEqual([]);

    core.clear();
    await overStore.restore({ kind: 'task', id: 'itm_t' });
    expect(core.calls).toEqual([
      { cmd: 'save_item', args: { id: 'itm_t', saveInput: { deleted: false }, now } },
      { cmd: 'list_all_items', args: {} },
    ]);
    expect(store.getState().task.all.map((t) => t.id)).toEqual(['itm_t']);
    expect(holder.current()?.ref).toEqual({ kind: 'task', id: 'itm_t' });
  });

  it('purges and reloads only that kind', async () => {
    const core = fakeCore([item({ id: 'itm_n', kind: 'note' })]);
    const store = await loadedStore();
    core.clear();
    await deleteWithUndo(recordWriter(store).common, storeRecordBin(store)).purge({ kind: 'note', id: 'itm_n' });
    expect(core.calls).toEqual([
      { cmd: 'purge_item', args: { id: 'itm_n', now } },
      { cmd: 'list_all_items', args: {} },
    ]);
    expect(store.getState().note.items).toEqual([]);
  });
});

describe('changeRecordKind', () => {
  const entryOf = (i: Item): RecordEntry =>
    i.kind === 'todo'
      ? { kind: 'task', task: itemToTask(i) }
      : i.kind === 'note'
        ? { kind: 'note', note: itemToNote(i) }
        : { kind: 'event', event: itemToEvent(i) };

  const content = { title: '周会', body: '议程 **三项**', tagIds: ['tag_1'], peopleIds: ['psn_1'], projectId: 'prj_1', ord: 7 };

  it.each<[string, Partial<Item>, 'task' | 'note' | 'event', Partial<Item>]>([
    ['a note without time becomes a task without time', { kind: 'note' }, 'task', { kind: 'todo', at: null, duration: null }],
    ['a task without time becomes an all-day event today', { kind: 'todo' }, 'event', { kind: 'event', at: '2026-08-01', duration: null }],
    [
      'a timed event becomes a note with its time',
      { kind: 'event', at: '2026-08-03T14:00', duration: 45 },
      'note',
      { kind: 'note', at: '2026-08-03T14:00', duration: 45 },
    ],
    ['an event without time becomes a note stamped with the time of the change', { kind: 'event', at: null }, 'note', { kind: 'note', at: now }],
    [
      'a timed task keeps its time as an event',
      { kind: 'todo', at: '2026-08-05T09:30', duration: 30 },
      'event',
      { kind: 'event', at: '2026-08-05T09:30', duration: 30 },
    ],
  ])('%s', async (_, old, kind, expected) => {
    const original = item({ id: 'itm_old', ...content, ...old, starred: true, rrule: 'FREQ=DAILY' });
    const core = fakeCore([original]);
    const store = await loadedStore();
    const id = await changeRecordKind(entryOf(original), kind, store);

    expect(core.items.has('itm_old')).toBe(false);
    expect(core.items.get(id)).toMatchObject({ ...content, ...expected, starred: false, rrule: null });
    const lists = store.getState();
    const ids = [...lists.task.all, ...lists.note.items, ...lists.event.items].map((r) => r.id);
    expect(ids).toEqual([id]);
  });

  it('answers the own identifier and writes nothing for the same kind', async () => {
    const original = item({ id: 'itm_old', kind: 'note' });
    const core = fakeCore([original]);
    await expect(changeRecordKind(entryOf(original), 'note', makePageStore())).resolves.toBe('itm_old');
    expect(core.calls).toEqual([]);
  });

  const attachment = {
    id: 'att_1',
    itemId: 'itm_old',
    name: '合同.pdf',
    mime: 'application/pdf',
    size: 2048,
    previewUrl: null,
    addedAt: '2026-07-31T09:00',
  };

  it('refuses a record with attachments before writing anything', async () => {
    const original = item({ id: 'itm_old', attachments: [attachment] });
    const core = fakeCore([original]);
    await expect(changeRecordKind(entryOf(original), 'note', makePageStore())).rejects.toThrow(kindChangeWithAttachmentsText);
    expect(core.calls).toEqual([]);
  });

  it('refuses when the stored record has gained attachments the page copy lacks', async () => {
    const original = item({ id: 'itm_old' });
    const core = fakeCore([{ ...original, attachments: [attachment] }]);
    await expect(changeRecordKind(entryOf(original), 'event', makePageStore())).rejects.toThrow(kindChangeWithAttachmentsText);
    expect(core.names()).toEqual(['get_item']);
    expect(core.items.has('itm_old')).toBe(true);
  });

  it('stops at the first failing step and keeps the steps before it', async () => {
    const original = item({ id: 'itm_old', kind: 'note', body: '内容' });
    const core = fakeCore([original]);
    core.handlers.save_item = () => {
      throw { code: 'invalidInput', message: '时间不对', retryable: false };
    };
    await expect(changeRecordKind(entryOf(original), 'task', makePageStore())).rejects.toMatchObject({ message: '时间不对' });
    expect(core.names()).toEqual(['get_item', 'create_item', 'get_item', 'save_item']);
    expect(core.items.has('itm_old')).toBe(true);
    expect(core.items.size).toBe(2);
  });
});
