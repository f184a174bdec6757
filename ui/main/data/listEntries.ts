// Which records a list shows, derived from the page's three record lists.
// "Live" means not in the bin. Every function here is pure, so the pages can
// memoise each one on the lists it reads.

import { datePart, minutesOfDay, minutesPerDay } from './dates';
import { readable } from './plainCopies';
import { recordEnd } from './recordTime';
import { recordOf, type EventRecord, type NoteRecord, type PageRecord, type RecordEntry, type TaskRecord } from './records';

export const isLive = (record: { deletedAt: string | null }): boolean => record.deletedAt === null;

export const taskEntry = (task: TaskRecord): RecordEntry => ({ kind: 'task', task });
export const noteEntry = (note: NoteRecord): RecordEntry => ({ kind: 'note', note });
export const eventEntry = (event: EventRecord): RecordEntry => ({ kind: 'event', event });

/**
 * Whether a scheduled event has not ended yet. A timed end is compared as
 * text with the `now` stamp (ending exactly now still counts), a date-only
 * end by its date with today's. A repeating event counts by the end of its
 * next appearance; a repeat has no last day, so there always is one.
 */
export function isUpcomingEvent(event: EventRecord, now: string): boolean {
  if (event.status !== 'scheduled' || event.at === null) return false;
  if (event.repeat !== 'none') return true;
  // Most events are settled by their start alone, without working out the
  // end: an event ends no earlier than it starts, and a timed one that
  // started before today and stays within its day is over.
  const at = event.at;
  const today = datePart(now);
  if (at.includes('T')) {
    if (at >= now) return true;
    const duration = event.duration;
    const sameDay = duration === null || !(duration > 0) || minutesOfDay(at) + Math.round(duration) < minutesPerDay;
    if (sameDay && datePart(at) < today) return false;
  } else if (at >= today) {
    return true;
  }
  const end = recordEnd(event);
  if (end === null) return false;
  return end.includes('T') ? end >= now : end >= today;
}

const byOrd = (a: RecordEntry, b: RecordEntry) => recordOf(a).ord - recordOf(b).ord;

const inOrdOrder = (records: readonly PageRecord[]): boolean => {
  for (let i = 1; i < records.length; i++) if (records[i - 1]!.ord > records[i]!.ord) return false;
  return true;
};

/** Tasks, then notes, then events, then stably by `ord`: equal orders keep that kind order. */
function inListOrder(tasks: TaskRecord[], notes: NoteRecord[], events: EventRecord[]): RecordEntry[] {
  if (!(inOrdOrder(tasks) && inOrdOrder(notes) && inOrdOrder(events))) {
    return [...tasks.map(taskEntry), ...notes.map(noteEntry), ...events.map(eventEntry)].sort(byOrd);
  }
  // Each kind comes in `ord` order already, as the core lists them: merged,
  // taking the earlier kind on a tie, they give what the stable sort gives
  // without its comparisons.
  const out = new Array<RecordEntry>(tasks.length + notes.length + events.length);
  let t = 0;
  let n = 0;
  let e = 0;
  for (let i = 0; i < out.length; i++) {
    const task = tasks[t];
    const note = notes[n];
    const event = events[e];
    const least = Math.min(task?.ord ?? Infinity, note?.ord ?? Infinity, event?.ord ?? Infinity);
    if (task !== undefined && task.ord === least) (out[i] = taskEntry(task)), t++;
    else if (note !== undefined && note.ord === least) (out[i] = noteEntry(note)), n++;
    else (out[i] = eventEntry(event!)), e++;
  }
  return out;
}

/** What a project's list (or the Inbox, for `null`) shows: open tasks, notes and events still to come. */
export function openListEntries(
  tasks: readonly TaskRecord[],
  notes: readonly NoteRecord[],
  events: readonly EventRecord[],
  projectId: string | null,
  now: string,
): RecordEntry[] {
  const here = (r: PageRecord) => isLive(r) && r.projectId === projectId;
  // The lists' plain copies: a large library passes every record through here.
  return inListOrder(
    readable(tasks).filter((t) => here(t) && t.status === 'open'),
    readable(notes).filter(here),
    readable(events).filter((e) => here(e) && isUpcomingEvent(e, now)),
  );
}

/** Every record of a project as the lists hold it, whatever its status. */
export function projectEntries(
  tasks: readonly TaskRecord[],
  notes: readonly NoteRecord[],
  events: readonly EventRecord[],
  projectId: string,
): RecordEntry[] {
  const here = (r: PageRecord) => r.projectId === projectId;
  return inListOrder(tasks.filter(here), notes.filter(here), events.filter(here));
}

const titleCollator = new Intl.Collator('zh-Hans-CN');

/** Every live record, by title, for the mention search of a body editor. */
export function mentionableEntries(
  tasks: readonly TaskRecord[],
  notes: readonly NoteRecord[],
  events: readonly EventRecord[],
): RecordEntry[] {
  return [
    ...tasks.filter(isLive).map(taskEntry),
    ...notes.filter(isLive).map(noteEntry),
    ...events.filter(isLive).map(eventEntry),
  ].sort((a, b) => titleCollator.compare(recordOf(a).title, recordOf(b).title));
}

/** Records in the inbox or in one of the active projects. */
export function inActivePlace<T extends { projectId: string | null }>(
  records: readonly T[],
  activeProjectIds: ReadonlySet<string>,
): T[] {
  const inPlace = (r: T) => r.projectId === null || activeProjectIds.has(r.projectId);
  // Usually every record is: then the list itself, not a copy of it.
  return records.every(inPlace) ? (records as T[]) : records.filter(inPlace);
}

/** The live done tasks of a project (or the inbox), by `ord`. */
export function doneTasksOf(tasks: readonly TaskRecord[], projectId: string | null): TaskRecord[] {
  return readable(tasks)
    .filter((t) => isLive(t) && t.status === 'done' && t.projectId === projectId)
    .sort((a, b) => a.ord - b.ord);
}
