// The shapes the calendar works with: one appearance of a record, what the
// views draw of it, and the places a pointer gesture resolves to.

import type { RecordEntry } from '../data/records';

export type CalendarView = 'day' | 'week' | 'month' | 'year';

/** One appearance of a record within the calendar's window. */
export interface CalendarOccurrence {
  /** The record; for a repeat, a copy whose `at` is moved to that day. */
  item: RecordEntry;
  shape: 'block' | 'mark';
  /** The record id, or for a repeat the id, "@" and the day's key. */
  key: string;
}

export interface CalendarRef {
  kind: 'event' | 'reminder';
  /** The occurrence key. */
  id: string;
}

export type CalendarColor = 'blue' | 'teal' | 'orange';

/** What the views draw of one occurrence. */
export interface CalendarItem {
  ref: CalendarRef;
  title: string;
  color: CalendarColor;
  allDay: boolean;
  startKey: string;
  endKey: string;
  /** Minutes of the day for a timed block; null when all-day. */
  startMinutes: number | null;
  endMinutes: number | null;
  ghost: boolean;
  flashSeq: number | null;
  /** The occurrence it was made from. */
  occurrence: CalendarOccurrence;
}

export const sameRef = (a: CalendarRef | null, b: CalendarRef | null): boolean =>
  a !== null && b !== null && a.kind === b.kind && a.id === b.id;

/** Where the pointer is: a month cell, an all-day cell, or a minute of an hour column. */
export type CalendarPlace =
  | { kind: 'day'; dayKey: string }
  | { kind: 'all-day'; dayKey: string }
  | { kind: 'time'; dayKey: string; minutes: number };

/** Where a moved or resized item would land. */
export type DropPlace =
  | { kind: 'day'; dayKey: string }
  | { kind: 'time'; dayKey: string; startMinutes: number; endMinutes: number };

export interface CalendarPoint {
  x: number;
  y: number;
}
