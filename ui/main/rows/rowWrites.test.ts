// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from 'vitest';
import { setTransport } from '../../shared/transport';
import { item } from '../../tests/fakeCore';
import { recordWriter } from '../recordWriter';
import { itemToEvent, itemToNote, itemToTask, type RecordEntry } from '../records';
import { rowActions } from './rowWrites';
import { rowWorld } from './rowHarness';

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

  it('writes a changed body and reads back; an unchanged one and an empty title write nothing', async () => {
    const { store, core } = await rowWorld({ items: [item({ id: 'itm_1', body: '旧' })] });
    const entry: RecordEntry = { kind: 'task', task: store.getState().task.all[0]! };
    const actions = rowActions(entry, recordWriter(store));
    actions.editBody('旧');
    actions.rename('   ');
    actions.addFiles([]);
    await flush();
    expect(core.calls).toEqual([]);
    actions.editBody('新的正文');
    for (let i = 0; i < 10; i++) await flush();
    expect(core.names()).toEqual(['save_item', 'list_all_items', 'list_all_items', 'list_all_items', 'list_links']);
    expect(core.calls[0]?.args.saveInput).toEqual({ patch: { body: '新的正文' } });
  });

  it('adds dropped files one after another, then reads back', async () => {
    const { store, core } = await rowWorld({ items: [item({ id: 'itm_1' })] });
    core.handlers.add_attachment = () => 'att_1';
    const entry: RecordEntry = { kind: 'task', task: store.getState().task.all[0]! };
    rowActions(entry, recordWriter(store)).addFiles(['/home/me/a.png', '/home/me/b.pdf']);
    for (let i = 0; i < 10; i++) await flush();
    expect(core.calls.filter((c) => c.cmd === 'add_attachment').map((c) => c.args.sourcePath)).toEqual(['/home/me/a.png', '/home/me/b.pdf']);
    expect(core.names().at(-1)).toBe('list_links');
  });
});
