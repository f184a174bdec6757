// Which records appear on the calendar between two days, with repeats
// expanded on the page from the records it already holds.

import { addDays, dateKey, datePart, parseDateKey } from '../data/dates';
import type { EventRecord, Repeat, TaskRecord } from '../data/records';
import type { RecordEntry } from '../data/records';
import { inActivePlace } from '../data/listEntries';
import { recordEnd, recursOn } from '../data/recordTime';
import type { CalendarOccurrence } from './calendarTypes';

type Timed = TaskRecord | EventRecord;

const entryOf = (kind: 'task' | 'event', record: Timed): RecordEntry =>
  kind === 'task' ? { kind, task: record as TaskRecord } : { kind, event: record as EventRecord };

// The copies made of a repeating record, by day. Page records are never
// changed in place (a change replaces the object), so a record's copies stay
// right for as long as the record itself is held, and a window moved by a
// month makes only the days it newly covers.
const copiesOf = new WeakMap<Timed, Map<string, CalendarOccurrence>>();
const ownOf = new WeakMap<Timed, CalendarOccurrence>();

/** The day keys from one key to another, both included. */
export function dayKeysBetween(fromKey: string, toKey: string): string[] {
  const keys: string[] = [];
  for (let d = parseDateKey(fromKey), key = fromKey; key <= toKey; d = addDays(d, 1), key = dateKey(d)) keys.push(key);
  return keys;
}

/**
 * Every appearance between `fromKey` and `toKey` of scheduled events and
 * to-dos of any status that have a time and live in an active place (every
 * place when no set is given). Notes never appear.
 */
export function occurrencesInRange(
  tasks: readonly TaskRecord[],
  events: readonly EventRecord[],
  fromKey: string,
  toKey: string,
  activeProjects?: ReadonlySet<string>,
): CalendarOccurrence[] {
  const out: CalendarOccurrence[] = [];
  let windowDays: string[] | null = null;
  const inWindow = (at: string, duration: number | null) =>
    datePart(at) <= toKey && datePart(recordEnd({ at, duration }) ?? at) >= fromKey;

  const add = (kind: 'task' | 'event', record: Timed, repeat: Repeat) => {
    const at = record.at;
    if (at === null || record.deletedAt !== null) return;
    const shape = record.duration !== null && record.duration > 0 ? 'block' : 'mark';
    if (inWindow(at, record.duration)) {
      let own = ownOf.get(record);
      if (!own) ownOf.set(record, (own = { item: entryOf(kind, record), shape, key: record.id }));
      out.push(own);
    }
    if (repeat === 'none') return;
    const startKey = datePart(at);
    const timePart = at.slice(10);
    windowDays ??= dayKeysBetween(fromKey, toKey);
    let copies = copiesOf.get(record);
    if (!copies) copiesOf.set(record, (copies = new Map()));
    for (const day of windowDays) {
      if (day <= startKey || !recursOn(repeat, startKey, day)) continue;
      // A copy starts inside the window, so it always passes the window test.
      let copy = copies.get(day);
      if (!copy) {
        copy = { item: entryOf(kind, { ...record, at: `${day}${timePart}` }), shape, key: `${record.id}@${day}` };
        copies.set(day, copy);
      }
      out.push(copy);
    }
  };

  const placed = <T extends Timed>(records: readonly T[]) => (activeProjects ? inActivePlace(records, activeProjects) : records);
  for (const event of placed(events)) if (event.status === 'scheduled') add('event', event, event.repeat);
  for (const task of placed(tasks)) add('task', task, task.repeat);
  return out;
}
