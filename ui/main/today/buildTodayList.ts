// Which tasks and events Today shows, and in which order. The callers pass
// only records in an active place.

import type { Project } from '../../shared/bindings';
import { datePart, minutesOfDay } from '../dates';
import { inActivePlace } from '../lists/listEntries';
import { memoLast } from '../lists/memoLast';
import { recordEnd, recursOn } from '../recordTime';
import { activeProjectIds, type EventRecord, type RecordEntry, type TaskRecord } from '../records';

export interface TodayEntry {
  /** The record, or a copy of it moved to today. */
  entry: RecordEntry;
  /** The stamp used for grouping and order, or null. */
  at: string | null;
}

const hasTime = (at: string) => at.includes('T');

function todayEntry(record: TaskRecord | EventRecord, kind: 'task' | 'event', today: string): TodayEntry | null {
  const at = record.at;
  if (at === null) return null;
  const day = datePart(at);
  const wrap = (r: TaskRecord | EventRecord): RecordEntry =>
    kind === 'task' ? { kind: 'task', task: r as TaskRecord } : { kind: 'event', event: r as EventRecord };
  if (day > today) return null;
  if (day === today) return { entry: wrap(record), at: hasTime(at) ? at : null };
  if (record.repeat !== 'none') {
    // A repeating record is never overdue: it shows on the days it falls
    // on and on no other, as the core's own today rows have it.
    if (!recursOn(record.repeat, day, today)) return null;
    const end = recordEnd(record);
    if (end !== null && datePart(end) >= today) return { entry: wrap(record), at: hasTime(at) ? at : null };
    const moved = today + at.slice(10);
    return { entry: wrap({ ...record, at: moved }), at: hasTime(moved) ? moved : null };
  }
  // Overdue: kept at its own date, sorted by it.
  return { entry: wrap(record), at };
}

export function buildTodayList(
  tasks: readonly TaskRecord[],
  events: readonly EventRecord[],
  today: string,
): TodayEntry[] {
  const candidates: TodayEntry[] = [];
  for (const task of tasks) {
    if (task.deletedAt !== null || task.status !== 'open') continue;
    const entry = todayEntry(task, 'task', today);
    if (entry) candidates.push(entry);
  }
  for (const event of events) {
    if (event.deletedAt !== null || event.status !== 'scheduled') continue;
    const entry = todayEntry(event, 'event', today);
    if (entry) candidates.push(entry);
  }
  // Each entry's key is read once, not once per comparison. Array sort is
  // stable: ties keep the candidate order.
  const keyed = candidates.map((entry) => ({ entry, key: entry.at === null ? Number.POSITIVE_INFINITY : minutesOfDay(entry.at) }));
  keyed.sort((a, b) => a.key - b.key);
  return keyed.map((k) => k.entry);
}

/**
 * Today's list of the records in the inbox or an active project. The page
 * and the sidebar's count ask with the same lists: the second asks for free.
 */
export const todayListOf = memoLast(
  (tasks: readonly TaskRecord[], events: readonly EventRecord[], projects: readonly Project[], today: string): TodayEntry[] => {
    const active = activeProjectIds(projects);
    return buildTodayList(inActivePlace(tasks, active), inActivePlace(events, active), today);
  },
);
