// Which tasks and events Today shows, and in which order. `buildTodayList`'s
// callers pass only records in an active place; `todayListOf` picks them.

import type { Project } from '../../shared/bindings';
import { datePart, minutesOfDay, minutesPerDay } from './dates';
import { memoLast } from './memoLast';
import { readable } from './plainCopies';
import { recordEnd, recursOn } from './recordTime';
import { activeProjectIds, type EventRecord, type RecordEntry, type TaskRecord } from './records';

export interface TodayEntry {
  /** The record, or a copy of it moved to today. */
  entry: RecordEntry;
  /** The stamp used for grouping and order, or null. */
  at: string | null;
}

const hasTime = (at: string) => at.includes('T');

const entryOf = (kind: 'task' | 'event', r: TaskRecord | EventRecord): RecordEntry =>
  kind === 'task' ? { kind: 'task', task: r as TaskRecord } : { kind: 'event', event: r as EventRecord };

function todayEntry(record: TaskRecord | EventRecord, kind: 'task' | 'event', today: string): TodayEntry | null {
  const at = record.at;
  if (at === null) return null;
  // A stamp's day is its first ten characters, so it is compared with
  // today's key without being cut out: most records are not repeats.
  if (at.startsWith(today)) return { entry: entryOf(kind, record), at: hasTime(at) ? at : null };
  if (at > today) return null;
  if (record.repeat !== 'none') {
    const day = datePart(at);
    // A repeating record is never overdue: it shows on the days it falls
    // on and on no other, as the core's own today rows have it.
    if (!recursOn(record.repeat, day, today)) return null;
    const end = recordEnd(record);
    if (end !== null && datePart(end) >= today) return { entry: entryOf(kind, record), at: hasTime(at) ? at : null };
    const moved = today + at.slice(10);
    return { entry: entryOf(kind, { ...record, at: moved }), at: hasTime(moved) ? moved : null };
  }
  // Overdue: kept at its own date, sorted by it.
  return { entry: entryOf(kind, record), at };
}

// The records Today shows, in list order (tasks, then events), before they
// are sorted; with `active`, only those in the inbox or an active project.
function todayCandidates(
  tasks: readonly TaskRecord[],
  events: readonly EventRecord[],
  today: string,
  active: ReadonlySet<string> | null,
): TodayEntry[] {
  const candidates: TodayEntry[] = [];
  // Plain loops by index over the lists' plain copies: a large library
  // passes every record through here.
  const taskList = readable(tasks);
  for (let i = 0; i < taskList.length; i++) {
    const task = taskList[i]!;
    if (task.deletedAt !== null || task.status !== 'open' || task.at === null) continue;
    const entry = todayEntry(task, 'task', today);
    if (entry !== null && (active === null || task.projectId === null || active.has(task.projectId))) candidates.push(entry);
  }
  const eventList = readable(events);
  for (let i = 0; i < eventList.length; i++) {
    const event = eventList[i]!;
    if (event.deletedAt !== null || event.status !== 'scheduled' || event.at === null) continue;
    const entry = todayEntry(event, 'event', today);
    if (entry !== null && (active === null || event.projectId === null || active.has(event.projectId))) candidates.push(entry);
  }
  return candidates;
}

function inTimeOrder(candidates: TodayEntry[]): TodayEntry[] {
  // Each entry's key is read once. The keys are minutes of the day, so the
  // entries are dealt out by minute, the untimed last, each minute in
  // candidate order: the order a stable sort gives, without the many
  // comparisons a large library's entries would take.
  const count = candidates.length;
  const untimed = minutesPerDay;
  const keys = new Int32Array(count);
  for (let i = 0; i < count; i++) {
    const at = candidates[i]!.at;
    if (at === null) {
      keys[i] = untimed;
      continue;
    }
    const key = minutesOfDay(at);
    if (!(Number.isInteger(key) && key >= 0 && key < minutesPerDay)) return sortedByKey(candidates);
    keys[i] = key;
  }
  const starts = new Int32Array(minutesPerDay + 2);
  for (let i = 0; i < count; i++) starts[keys[i]! + 1]!++;
  for (let key = 1; key < starts.length; key++) starts[key]! += starts[key - 1]!;
  const ordered = new Array<TodayEntry>(count);
  for (let i = 0; i < count; i++) ordered[starts[keys[i]!]!++] = candidates[i]!;
  return ordered;
}

// For a stamp whose time is outside the day: array sort is stable, so ties
// keep the candidate order.
function sortedByKey(candidates: TodayEntry[]): TodayEntry[] {
  const keyed = candidates.map((entry) => ({ entry, key: entry.at === null ? Number.POSITIVE_INFINITY : minutesOfDay(entry.at) }));
  keyed.sort((a, b) => a.key - b.key);
  return keyed.map((k) => k.entry);
}

export function buildTodayList(
  tasks: readonly TaskRecord[],
  events: readonly EventRecord[],
  today: string,
): TodayEntry[] {
  return inTimeOrder(todayCandidates(tasks, events, today, null));
}

/**
 * Today's list of the records in the inbox or an active project. The page
 * and the sidebar's count ask with the same lists: the second asks for free.
 * The place is asked in the same pass, of the records Today would show.
 */
export const todayListOf = memoLast(
  (tasks: readonly TaskRecord[], events: readonly EventRecord[], projects: readonly Project[], today: string): TodayEntry[] =>
    inTimeOrder(todayCandidates(tasks, events, today, activeProjectIds(projects))),
);
