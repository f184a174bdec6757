// The records the bin lists: those binned on their own, not those that went
// with a binned project or folder (they come back with it).

import type { EventRecord, NoteRecord, RecordRef, TaskRecord } from './records';

export interface BinRecordRow {
  ref: RecordRef;
  title: string;
  /** When it was binned. */
  at: string;
}

export function trashEntries(
  tasks: readonly TaskRecord[],
  notes: readonly NoteRecord[],
  events: readonly EventRecord[],
): BinRecordRow[] {
  const rows: BinRecordRow[] = [];
  const take = (kind: 'task' | 'note' | 'event', list: readonly (TaskRecord | NoteRecord | EventRecord)[]) => {
    for (const r of list) {
      if (r.deletedAt !== null && !r.deletedWithParent) rows.push({ ref: { kind, id: r.id }, title: r.title, at: r.deletedAt });
    }
  };
  take('task', tasks);
  take('note', notes);
  take('event', events);
  // Stable: rows binned in the same minute keep the order above.
  return rows.sort((a, b) => (a.at === b.at ? 0 : a.at < b.at ? 1 : -1));
}
