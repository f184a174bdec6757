// What the views draw of each appearance: its span, colour and marks, in the
// order the views lay them out.

import { datePart, minutesOfDay } from '../dates';
import { recordOf } from '../records';
import { recordEnd } from '../recordTime';
import type { CalendarItem, CalendarOccurrence } from './calendarTypes';

export interface AgentMarks {
  /** Records of the proposal the agent has staged. */
  staged: ReadonlySet<string>;
  focused: string | null;
  focusSeq: number;
}

export const noAgentMarks: AgentMarks = { staged: new Set(), focused: null, focusSeq: 0 };

/**
 * The minute a timed block ends on its own day. The end's hour is held at
 * 23 with its minutes kept, so a block never crosses midnight; and it never
 * ends before it starts.
 */
export function blockEndMinutes(at: string, end: string): number {
  const start = minutesOfDay(at);
  const endMinutes = datePart(end) === datePart(at) ? minutesOfDay(end) : 23 * 60 + Number(end.slice(14, 16));
  return Math.max(start, endMinutes);
}

export function toCalendarItem(occurrence: CalendarOccurrence, marks: AgentMarks = noAgentMarks): CalendarItem {
  const record = recordOf(occurrence.item);
  const at = record.at ?? '';
  const startKey = datePart(at);
  const common = {
    title: record.title,
    ghost: marks.staged.has(record.id),
    flashSeq: marks.focused === record.id ? marks.focusSeq : null,
    occurrence,
  };
  if (occurrence.shape === 'mark') {
    return {
      ...common,
      ref: { kind: 'reminder', id: occurrence.key },
      color: 'orange',
      allDay: true,
      startKey,
      endKey: startKey,
      startMinutes: null,
      endMinutes: null,
    };
  }
  const color = occurrence.item.kind === 'event' ? 'blue' : 'teal';
  const ref = { kind: 'event', id: occurrence.key } as const;
  const end = recordEnd(record) ?? at;
  if (!at.includes('T')) {
    const endKey = datePart(end) < startKey ? startKey : datePart(end);
    return { ...common, ref, color, allDay: true, startKey, endKey, startMinutes: null, endMinutes: null };
  }
  return {
    ...common,
    ref,
    color,
    allDay: false,
    startKey,
    endKey: startKey,
    startMinutes: minutesOfDay(at),
    endMinutes: blockEndMinutes(at, end),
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

export function calendarItemsOf(occurrences: readonly CalendarOccurrence[], marks: AgentMarks = noAgentMarks): CalendarItem[] {
  return sortCalendarItems(occurrences.map((o) => toCalendarItem(o, marks)));
}

/** The title a bar, block or chip shows. */
export function shownTitle(item: CalendarItem): string {
  if (item.title !== '') return item.title;
  return item.ref.kind === 'reminder' ? 'New Reminder' : 'New Event';
}
