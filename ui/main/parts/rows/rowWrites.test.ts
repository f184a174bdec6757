// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from 'vitest';
import { setTransport } from '../../../shared/transport';
import { item } from '../../../tests/fakeCore';
import { recordWriter } from '../../data/recordWriter';
import { itemToEvent, itemToNote, itemToTask, type RecordEntry } from '../../data/records';
import { rowActions } from './rowWrites';
import { rowWorld } from './rowHarness';
import { rowMentionSearch } from './RecordRow';

afterEach(() => setTransport(null));

const flush = () => new Promise((r) => setTimeout(r, 0));

describe('the row\'s write table', () => {
  it.each<[string, RecordEntry, boolean, boolean]>([
    ['task', { kind: 'task', task: itemToTask(item({ id: 'itm_1' })) }, true, true],
    ['note', { kind: 'note', note: itemToNote(item({ id: 'itm_1', kind: 'note' })) }, false, true],
    ['event', { kind: 'event', event: itemToEvent(item({ id: 'itm_1', kind: 'event', status: 'scheduled' })) }, false, false],
  ])('a %s row offers done: %s, star: %s', async (_, entry, done, star) => {
    const { store } = await rowWorld({ items: [item({ id: 'itm_1', kind: entry.kind === 'task' ? 'todo' : entry.kind })] });
    const actions = rowActions(entry, recordWriter(store));
    expect(actions.toggleDone !== undefined).toBe(done);
    expect(actions.toggleStar !== undefined).toBe(star);
  });

  it('an empty title and no files write nothing', async () => {
    const { store, core } = await rowWorld({ items: [item({ id: 'itm_1' })] });
    const entry: RecordEntry = { kind: 'task', task: store.getState().task.all[0]! };
    const actions = rowActions(entry, recordWriter(store));
    actions.rename('   ');
    actions.addFiles([]);
    await flush();
    expect(core.calls).toEqual([]);
  });

  it('adds dropped files one after another, then reads back', async () => {
    const { store, core } = await rowWorld({ items: [item({ id: 'itm_1' })] });
    core.handlers.add_attachment = () => 'att_1';
    const entry: RecordEntry = { kind: 'task', task: store.getState().task.all[0]! };
    rowActions(entry, recordWriter(store)).addFiles(['/home/me/a.png', '/home/me/b.pdf']);
    for (let i = 0; i < 10; i++) await flush();
    expect(core.calls.filter((c) => c.cmd === 'add_attachment').map((c) => c.args.sourcePath)).toEqual(['/home/me/a.png', '/home/me/b.pdf']);
    expect(core.names().at(-1)).toBe('get_item');
  });
});

describe('the row\'s mention search', () => {
  it('leaves the record itself out and links each hit', () => {
    const search = rowMentionSearch(
      () => [
        { ref: { kind: 'task', id: 'itm_1' }, title: '自己', projectName: null, nearby: true },
        { ref: { kind: 'note', id: 'itm_1' }, title: '同号的笔记', projectName: '家里', nearby: true },
        { ref: { kind: 'project', id: 'prj_1' }, title: '家里', projectName: null, nearby: true },
        { ref: { kind: 'person', id: 'psn_1' }, title: 'Ada', projectName: null, nearby: false },
      ],
      { kind: 'task', id: 'itm_1' },
    );
    expect(search('')).toEqual([
      { href: 'tolvik://note/itm_1', label: '同号的笔记', detail: '家里' },
      { href: 'tolvik://project/prj_1', label: '家里', detail: null },
      { href: 'tolvik://person/psn_1', label: 'Ada', detail: null },
    ]);
  });
});
