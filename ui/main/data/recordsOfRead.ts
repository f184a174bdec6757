// A read of every record turned into the page's records, in pieces of a few
// thousand with a new task between them, so that the page paints and takes
// input while a large library's read is taken in. A read mostly repeats what
// the page holds: an item equal to the record held for it keeps that record
// (compared field by field, nothing made), and only the others are made anew.

import type { Attachment, Item } from '../../shared/bindings';
import { nextTask } from './nextTask';
import { readable } from './plainCopies';
import {
  rruleToRepeat,
  splitItemsByKind,
  type EventRecord,
  type NoteRecord,
  type PageRecord,
  type RecordAttachment,
  type Repeat,
  type TaskRecord,
} from './records';
import { sameValue } from './sameValues';

export interface HeldRecords {
  tasks: readonly TaskRecord[];
  notes: readonly NoteRecord[];
  events: readonly EventRecord[];
}

export type SplitRecords = ReturnType<typeof splitItemsByKind>;

/** Items taken in between two breaks. */
export const recordsPerPiece = 2000;

function sameIds(a: readonly string[], b: readonly string[]): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

function sameAttachments(a: readonly RecordAttachment[], b: readonly Attachment[]): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) {
    const x = a[i]!;
    const y = b[i]!;
    if (x.id !== y.id || x.name !== y.name || x.mime !== y.mime || x.size !== y.size || x.previewUrl !== y.previewUrl || x.addedAt !== y.addedAt) return false;
  }
  return true;
}

function sameRepeat(repeat: Repeat, rrule: string | null): boolean {
  if (!rrule) return repeat === 'none';
  return sameValue(repeat, rruleToRepeat(rrule));
}

/** Whether `record` is what `splitItemsByKind` would make of `item`. */
export function recordMatchesItem(record: PageRecord, item: Item): boolean {
  if (
    record.id !== item.id ||
    record.at !== item.at ||
    record.duration !== item.duration ||
    record.projectId !== item.projectId ||
    record.title !== item.title ||
    record.body !== item.body ||
    record.ord !== item.ord ||
    record.createdAt !== item.createdAt ||
    record.updatedAt !== item.updatedAt ||
    record.deletedAt !== item.deletedAt ||
    record.deletedWithParent !== item.deletedWithParent ||
    !sameIds(record.tagIds, item.tagIds) ||
    !sameIds(record.peopleIds, item.peopleIds) ||
    !sameAttachments(record.attachments, item.attachments)
  )
    return false;
  switch (item.kind) {
    case 'todo': {
      const task = record as TaskRecord;
      return (
        task.status === (item.status === 'done' ? 'done' : 'open') &&
        task.starred === item.starred &&
        sameRepeat(task.repeat, item.rrule) &&
        sameValue(task.reminder, item.reminder)
      );
    }
    case 'note':
      return (record as NoteRecord).starred === item.starred;
    case 'event': {
      const event = record as EventRecord;
      return event.status === (item.status === 'cancelled' ? 'cancelled' : 'scheduled') && sameRepeat(event.repeat, item.rrule);
    }
  }
}

type Kind = 'tasks' | 'notes' | 'events';
const kindOf = (item: Item): Kind => (item.kind === 'todo' ? 'tasks' : item.kind === 'note' ? 'notes' : 'events');

/** The records held of one kind, looked up by place first (a read keeps the order) and by identifier when that misses. */
function heldFinder<T extends PageRecord>(list: readonly T[]): (index: number, id: string) => T | undefined {
  const plain = readable(list);
  let byId: Map<string, T> | null = null;
  return (index, id) => {
    const placed = plain[index];
    if (placed !== undefined && placed.id === id) return placed;
    byId ??= new Map(plain.map((record) => [record.id, record]));
    return byId.get(id);
  };
}

/**
 * The records of `items`, split by kind in their order as `splitItemsByKind`
 * makes them, each equal one taken from `held`; a kind's list is `held`'s own
 * when it holds exactly those records. `pause` runs between pieces.
 */
export async function recordsOfRead(
  items: readonly Item[],
  held: HeldRecords,
  pause: () => Promise<void> = nextTask,
  perPiece = recordsPerPiece,
): Promise<SplitRecords> {
  const found = { tasks: heldFinder(held.tasks), notes: heldFinder(held.notes), events: heldFinder(held.events) };
  const plain = { tasks: readable(held.tasks), notes: readable(held.notes), events: readable(held.events) };
  const out: SplitRecords = { tasks: [], notes: [], events: [] };
  // Each item's place within its kind, and whether a kind's list so far is the held list's start, record for record.
  const place = { tasks: 0, notes: 0, events: 0 };
  const same = { tasks: true, notes: true, events: true };
  for (let start = 0; start < items.length; start += perPiece) {
    if (start > 0) await pause();
    const end = Math.min(items.length, start + perPiece);
    const kept: (PageRecord | undefined)[] = new Array(end - start);
    const made: Item[] = [];
    for (let i = start; i < end; i++) {
      const item = items[i]!;
      const kind = kindOf(item);
      const record = found[kind](place[kind]++, item.id);
      if (record !== undefined && recordMatchesItem(record, item)) kept[i - start] = record;
      else made.push(item);
    }
    const fresh = splitItemsByKind(made);
    const next = { tasks: 0, notes: 0, events: 0 };
    for (let i = start; i < end; i++) {
      const kind = kindOf(items[i]!);
      const list = out[kind] as PageRecord[];
      const record = kept[i - start] ?? (fresh[kind] as PageRecord[])[next[kind]++]!;
      if (same[kind] && record !== plain[kind][list.length]) same[kind] = false;
      list.push(record);
    }
  }
  return {
    tasks: same.tasks && out.tasks.length === held.tasks.length ? (held.tasks as TaskRecord[]) : out.tasks,
    notes: same.notes && out.notes.length === held.notes.length ? (held.notes as NoteRecord[]) : out.notes,
    events: same.events && out.events.length === held.events.length ? (held.events as EventRecord[]) : out.events,
  };
}

function withChanged<T extends PageRecord>(read: T[], before: readonly T[], now: readonly T[]): T[] {
  if (now === before) return read;
  const was = new Map(readable(before).map((record) => [record.id, record]));
  const changed = new Map<string, T>();
  for (const record of readable(now)) if (was.get(record.id) !== record) changed.set(record.id, record);
  if (changed.size === 0) return read;
  let out: T[] | null = null;
  for (let i = 0; i < read.length; i++) {
    const mine = changed.get(read[i]!.id);
    if (mine === undefined || mine === read[i]) continue;
    out ??= read.slice();
    out[i] = mine;
  }
  return out ?? read;
}

/**
 * `read` with each record the page changed between `before` (its lists when
 * the read was sent) and `now` taken from `now`: the read may have crossed
 * the write that goes with the change. A record the read does not list is
 * left out, as the read says.
 */
export function withPageChanges(read: SplitRecords, before: HeldRecords, now: HeldRecords): SplitRecords {
  return {
    tasks: withChanged(read.tasks, before.tasks, now.tasks),
    notes: withChanged(read.notes, before.notes, now.notes),
    events: withChanged(read.events, before.events, now.events),
  };
}
