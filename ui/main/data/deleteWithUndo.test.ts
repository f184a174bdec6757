import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  createUndoDeleteHolder,
  deleteWithUndo,
  undoHoldMs,
  type RecordBin,
  type RecordWrite,
} from './deleteWithUndo';
import type { RecordRef } from './records';
import { refusedWith, written } from './writeResult';

const first: RecordRef = { kind: 'task', id: 'itm_a' };
const second: RecordRef = { kind: 'event', id: 'itm_b' };

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date(2026, 7, 1, 10, 15, 30));
});

afterEach(() => {
  vi.useRealTimers();
});

describe('undoDeleteHolder', () => {
  it('holds the record for eight seconds, then empties and notifies', () => {
    const holder = createUndoDeleteHolder();
    const seen: unknown[] = [];
    holder.subscribe(() => seen.push(holder.current()));

    holder.set(first, '写周报');
    expect(holder.current()).toEqual({ ref: first, title: '写周报', at: new Date(2026, 7, 1, 10, 15, 30).getTime() });
    vi.advanceTimersByTime(undoHoldMs - 1);
    expect(holder.current()).not.toBeNull();
    vi.advanceTimersByTime(1);
    expect(holder.current()).toBeNull();
    expect(seen).toEqual([expect.objectContaining({ ref: first }), null]);
  });

  it('a second delete replaces the first and restarts the eight seconds', () => {
    const holder = createUndoDeleteHolder();
    holder.set(first, 'a');
    vi.advanceTimersByTime(5_000);
    holder.set(second, 'b');
    vi.advanceTimersByTime(5_000);
    expect(holder.current()?.ref).toEqual(second);
    vi.advanceTimersByTime(3_000);
    expect(holder.current()).toBeNull();
  });

  it('clear empties at once, cancels the timer and notifies', () => {
    const holder = createUndoDeleteHolder();
    const listener = vi.fn();
    holder.set(first, 'a');
    holder.subscribe(listener);
    holder.clear();
    expect(holder.current()).toBeNull();
    expect(listener).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(undoHoldMs);
    expect(listener).toHaveBeenCalledTimes(1);
    expect(vi.getTimerCount()).toBe(0);
  });

  it('an unsubscribed listener hears nothing more', () => {
    const holder = createUndoDeleteHolder();
    const kept = vi.fn();
    const dropped = vi.fn();
    holder.subscribe(kept);
    const stop = holder.subscribe(dropped);
    holder.set(first, 'a');
    stop();
    vi.advanceTimersByTime(undoHoldMs);
    expect(kept).toHaveBeenCalledTimes(2);
    expect(dropped).toHaveBeenCalledTimes(1);
  });
});

function setUp(loaded: RecordRef[] = [first, second]) {
  const calls: string[] = [];
  const write = vi.fn<RecordWrite>(async (ref, patch) => {
    calls.push(`write ${ref.id} ${JSON.stringify(patch)}`);
    return written;
  });
  const bin: RecordBin = {
    holds: (ref) => loaded.some((r) => r.kind === ref.kind && r.id === ref.id),
    undelete: async (id, now) => {
      calls.push(`undelete ${id} ${now}`);
    },
    purge: async (kind, id) => {
      calls.push(`purge ${kind} ${id}`);
    },
    load: async (kind) => {
      calls.push(`load ${kind}`);
    },
  };
  const holder = createUndoDeleteHolder();
  return { calls, write, holder, actions: deleteWithUndo(write, bin, holder) };
}

describe('deleteWithUndo', () => {
  it('remove bins the record with the now stamp, then holds it', async () => {
    const { calls, holder, actions } = setUp();
    await actions.remove(first, '写周报');
    expect(calls).toEqual([`write itm_a {"deletedAt":"2026-08-01T10:15","deletedWithParent":false}`]);
    expect(holder.current()).toMatchObject({ ref: first, title: '写周报' });
  });

  it('a failed bin write holds nothing', async () => {
    const { write, holder, actions } = setUp();
    write.mockResolvedValueOnce(refusedWith(new Error('db')));
    await expect(actions.remove(first, 'a')).resolves.toMatchObject({ ok: false, error: new Error('db') });
    expect(holder.current()).toBeNull();
  });

  it('after two deletes undo restores only the second', async () => {
    const { calls, holder, actions } = setUp();
    await actions.remove(first, 'a');
    await actions.remove(second, 'b');
    const held = holder.current();
    expect(held?.ref).toEqual(second);
    calls.length = 0;
    await actions.restore(held!.ref);
    expect(calls).toEqual([`write itm_b {"deletedAt":null,"deletedWithParent":false}`]);
  });

  it('restoring a record the list has dropped saves the bin state and reloads its kind', async () => {
    const { calls, write, actions } = setUp([]);
    await actions.restore(second);
    expect(write).not.toHaveBeenCalled();
    expect(calls).toEqual(['undelete itm_b 2026-08-01T10:15', 'load event']);
  });

  it('purge removes the record and reloads only its kind', async () => {
    const { calls, actions } = setUp();
    await actions.purge({ kind: 'note', id: 'itm_c' });
    expect(calls).toEqual(['purge note itm_c', 'load note']);
  });

  it.each(['purge', 'restore'] as const)('%s refuses what is not a record', async (action) => {
    const { calls, actions } = setUp([]);
    await expect(actions[action]({ kind: 'project', id: 'prj_a' })).rejects.toThrow('没有这种记录：project');
    expect(calls).toEqual([]);
  });
});
