import { describe, expect, it } from 'vitest';
import type { Item } from '../../shared/bindings';
import { item as fullItem } from '../../tests/fullItem';
import { freezeWithPlainCopy } from './plainCopies';
import { splitItemsByKind } from './records';
import { recordMatchesItem, recordsOfRead, type HeldRecords } from './recordsOfRead';
import { sameValue } from './sameValues';

// The shared full record, under the short ids these cases name.
const item = (over: Partial<Item> = {}): Item => {
  const full = fullItem({ id: 'itm_1', projectId: 'prj_1', ...over });
  return over.attachments ? full : { ...full, attachments: full.attachments.map((a) => ({ ...a, itemId: full.id })) };
};

const recordOfItem = (source: Item) => {
  const { tasks, notes, events } = splitItemsByKind([structuredClone(source)]);
  return [...tasks, ...notes, ...events][0]!;
};

// Changes to every field of an item, a few of them to values that read the same.
const changes: Partial<Item>[] = [
  { id: 'itm_2' },
  { projectId: null },
  { title: '写月报' },
  { body: '' },
  { tagIds: [] },
  { tagIds: ['tag_1', 'tag_2'] },
  { peopleIds: ['psn_2'] },
  { attachments: [] },
  { attachments: [{ ...item().attachments[0]!, previewUrl: null }] },
  { attachments: [{ ...item().attachments[0]!, size: 13 }] },
  { at: null },
  { at: '2026-08-01' },
  { duration: null },
  { rrule: null },
  { rrule: 'FREQ=WEEKLY;INTERVAL=3' },
  { rrule: 'FREQ=DAILY;INTERVAL=1' },
  { rrule: 'INTERVAL=2;FREQ=WEEKLY' },
  { rrule: 'FREQ=WEEKLY;BYDAY=MO' },
  { rruleWarning: 'too rich' },
  { reminder: null },
  { reminder: { rule: 'minutesBefore', minutes: 5 } },
  { reminder: { rule: 'onDue' } },
  { status: 'done' },
  { status: 'cancelled' },
  { status: 'scheduled' },
  { starred: false },
  { ord: 4 },
  { createdAt: '2026-07-30T08:01' },
  { updatedAt: '2026-07-31T08:01' },
  { deletedAt: '2026-08-02T08:00' },
  { deletedWithParent: true },
];

describe('recordMatchesItem', () => {
  // For each kind and each change: matching says what making the record anew and comparing would.
  it.each(['todo', 'note', 'event'] as const)('agrees with a record made anew, for a %s and every field', (kind) => {
    for (const base of [item({ kind }), item({ kind, rrule: null, reminder: null, attachments: [], tagIds: [] })]) {
      const record = recordOfItem(base);
      expect(recordMatchesItem(record, base)).toBe(true);
      for (const change of changes) {
        const changed = item({ ...base, ...change });
        expect([change, recordMatchesItem(record, changed)]).toEqual([change, sameValue(record, recordOfItem(changed))]);
      }
    }
  });
});

/** A read of `count` records, a third of each kind, as the store holds them after it. */
function library(count: number): { items: Item[]; held: HeldRecords } {
  const kinds = ['todo', 'note', 'event'] as const;
  const items = Array.from({ length: count }, (_, i) => item({ id: `itm_${i}`, kind: kinds[i % 3]!, title: `记录 ${i}`, ord: i }));
  const split = splitItemsByKind(structuredClone(items));
  return { items, held: { tasks: freezeWithPlainCopy(split.tasks), notes: freezeWithPlainCopy(split.notes), events: freezeWithPlainCopy(split.events) } };
}

const noPause = () => Promise.resolve();

describe('recordsOfRead', () => {
  it('keeps every held list when the read repeats it, pausing between pieces', async () => {
    const { items, held } = library(10);
    let pauses = 0;
    const read = await recordsOfRead(structuredClone(items), held, async () => void pauses++, 4);
    expect(read.tasks).toBe(held.tasks);
    expect(read.notes).toBe(held.notes);
    expect(read.events).toBe(held.events);
    expect(pauses).toBe(2);
  });

  it.each<[string, (items: Item[]) => Item[]]>([
    ['one record changed', (items) => items.map((it, i) => (i === 4 ? { ...it, title: '改了' } : it))],
    ['one record gone', (items) => items.filter((_, i) => i !== 4)],
    ['one record added first', (items) => [item({ id: 'itm_new', kind: 'note', title: '新的' }), ...items]],
    ['two records of a kind swapped', (items) => [items[4]!, ...items.slice(0, 4), ...items.slice(5)]],
    ['a record of another kind now', (items) => items.map((it, i) => (i === 4 ? { ...it, kind: 'todo' as const } : it))],
    ['nothing held yet', (items) => items],
  ])('with %s, gives what a fresh split gives, keeping the unchanged records', async (name, change) => {
    const { items, held: before } = library(12);
    const held = name === 'nothing held yet' ? { tasks: [], notes: [], events: [] } : before;
    const next = change(structuredClone(items));
    const read = await recordsOfRead(structuredClone(next), held, noPause, 5);
    const fresh = splitItemsByKind(structuredClone(next));
    for (const kind of ['tasks', 'notes', 'events'] as const) {
      expect(read[kind]).toStrictEqual(fresh[kind]);
      const heldById = new Map(held[kind].map((r) => [r.id, r]));
      for (const record of read[kind]) {
        const was = heldById.get(record.id);
        if (was !== undefined && sameValue(was, record)) expect(record).toBe(was);
        else expect(Object.isFrozen(record)).toBe(true);
      }
      const unchanged = read[kind].length === held[kind].length && read[kind].every((r, i) => r === held[kind][i]);
      expect(read[kind] === held[kind]).toBe(unchanged);
    }
  });
});
