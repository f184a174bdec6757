// What the views draw of each appearance: its span, colour and marks, in the
// order the views lay them out.

import { addDays, clockLabel, dateKey, datePart, minutesOfDay, minutesPerDay, parseDateKey } from '../data/dates';
import { recordOf } from '../data/records';
import { recordEnd } from '../data/recordTime';
import type { CalendarItem, CalendarOccurrence } from './calendarTypes';

export interface AgentMarks {
  /** Records of the proposal the agent has staged. */
  staged: ReadonlySet<string>;
  focused: string | null;
  focusSeq: number;
}

export const noAgentMarks: AgentMarks = { staged: new Set(), focused: null, focusSeq: 0 };

/**
 * The minute a timed block ends on its own day. A block that ends at the
 * stroke of midnight ends at 24:00, its real length. Any later end has its
 * hour held at 23 with its minutes kept, so a block never crosses midnight;
 * and it never ends before it starts.
 */
export function blockEndMinutes(at: string, end: string): number {
  const start = minutesOfDay(at);
  const day = datePart(at);
  const endDay = datePart(end);
  let endMinutes: number;
  if (endDay === day) endMinutes = minutesOfDay(end);
  else if (minutesOfDay(end) === 0 && endDay === dateKey(addDays(parseDateKey(day), 1))) endMinutes = minutesPerDay;
  else endMinutes = 23 * 60 + Number(end.slice(14, 16));
  return Math.max(start, endMinutes);
}

/** HH:MM of the minute a block ends; the end of the day reads 24:00, not 00:00. */
export const endClockLabel = (minutes: number): string => (minutes >= minutesPerDay ? '24:00' : clockLabel(minutes));

// Built as one literal per item: the calendar makes thousands of these, and
// copying shared fields in by spreading costs far more than writing them.
export function toCalendarItem(occurrence: CalendarOccurrence, marks: AgentMarks = noAgentMarks): CalendarItem {
  const record = recordOf(occurrence.item);
  const at = record.at ?? '';
  const startKey = datePart(at);
  const ghost = marks.staged.has(record.id);
  const flashSeq = marks.focused === record.id ? marks.focusSeq : null;
  if (occurrence.shape === 'mark') {
    return {
      ref: { kind: 'reminder', id: occurrence.key },
      title: record.title,
      color: 'orange',
      allDay: true,
      startKey,
      endKey: startKey,
      startMinutes: null,
      endMinutes: null,
      ghost,
      flashSeq,
      occurrence,
    };
  }
  const color = occurrence.item.kind === 'event' ? 'blue' : 'teal';
  const end = recordEnd(record) ?? at;
  const timed = at.includes('T');
  const endDay = datePart(end);
  return {
    ref: { kind: 'event', id: occurrence.key },
    title: record.title,
    color,
    allDay: !timed,
    startKey,
    endKey: timed || endDay < startKey ? startKey : endDay,
    startMinutes: timed ? minutesOfDay(at) : null,
    endMinutes: timed ? blockEndMinutes(at, end) : null,
    ghost,
    flashSeq,
    occurrence,
  };
}

/** By start day; longer spans first; then by start minute, all-day first. */
export function sortCalendarItems(items: CalendarItem[]): CalendarItem[] {
  return items.sort(
    (a, b) =>
      (a.startKey < b.startKey ? -1 : a.startKey > b.startKey ? 1 : 0) ||
      (a.endKey > b.endKey ? -1 : a.endKey < b.endKey ? 1 : 0) ||
      (a.startMinutes ?? -1) - (b.startMinutes ?? -1),
  );
}

// The item last made of each occurrence, with the marks it was made under.
const itemOf = new WeakMap<CalendarOccurrence, { marks: AgentMarks; item: CalendarItem }>();

export function calendarItemsOf(occurrences: readonly CalendarOccurrence[], marks: AgentMarks = noAgentMarks): CalendarItem[] {
  return sortCalendarItems(
    occurrences.map((o) => {
      const made = itemOf.get(o);
      if (made && made.marks === marks) return made.item;
      const item = toCalendarItem(o, marks);
      itemOf.set(o, { marks, item });
      return item;
    }),
  );
}

/** The title a bar, block or chip shows. */
export function shownTitle(item: CalendarItem): string {
  if (item.title !== '') return item.title;
  return item.ref.kind === 'reminder' ? 'New Reminder' : 'New Event';
}
