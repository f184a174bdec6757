// The arithmetic of the calendar's pointer gestures: snapping, the drafts of
// a day span and of a time range, and where a moved or resized item lands
// and what that writes.

import { addDays, dateKey, daysBetween, minutesPerDay, parseDateKey, stampAt } from '../data/dates';
import type { PageRecord, RecordPatch } from '../data/records';
import { dragThresholdPx, hourHeight, resizeGripPx, shortestLaidOutMinutes, snapMinutes } from './calendarConstants';
import type { CalendarItem, CalendarPlace, DropPlace } from './calendarTypes';

/** A minute rounded to the nearest quarter hour, held within the day. */
export function snapMinute(minutes: number): number {
  return Math.min(minutesPerDay, Math.max(0, Math.round(minutes / snapMinutes) * snapMinutes));
}

export const pxToMinutes = (px: number): number => (px / hourHeight) * 60;
export const minutesToPx = (minutes: number): number => (minutes * hourHeight) / 60;

export const passedThreshold = (dx: number, dy: number): boolean => Math.hypot(dx, dy) >= dragThresholdPx;

export interface NewRecordTime {
  at: string;
  duration: number | null;
}

// Day spans (month cells and all-day cells).

export interface RangeDraft {
  anchorKey: string;
  currentKey: string;
  /** Set once the pointer has entered another cell; only then is it shown and created. */
  extended: boolean;
}

export const startRange = (dayKey: string): RangeDraft => ({ anchorKey: dayKey, currentKey: dayKey, extended: false });

export function extendRange(draft: RangeDraft, dayKey: string): RangeDraft {
  if (dayKey === draft.currentKey) return draft;
  return { ...draft, currentKey: dayKey, extended: true };
}

export function rangeSpan(draft: RangeDraft): { startKey: string; endKey: string } {
  const [startKey, endKey] = draft.anchorKey <= draft.currentKey ? [draft.anchorKey, draft.currentKey] : [draft.currentKey, draft.anchorKey];
  return { startKey, endKey };
}

/** The time of a new event across whole days, both ends included. */
export function daySpanTime(startKey: string, endKey: string): NewRecordTime {
  const days = daysBetween(parseDateKey(startKey), parseDateKey(endKey)) + 1;
  return { at: startKey, duration: days === 1 ? null : days * minutesPerDay };
}

// Time ranges (hour columns).

export interface TimeDraft {
  dayKey: string;
  anchorMinutes: number;
  currentMinutes: number;
  /** Set once the pointer's snapped minute has left the press's. */
  extended: boolean;
}

export const startTimeRange = (dayKey: string, pressMinutes: number): TimeDraft => {
  const m = snapMinute(pressMinutes);
  return { dayKey, anchorMinutes: m, currentMinutes: m, extended: false };
};

export function extendTimeRange(draft: TimeDraft, pointerMinutes: number): TimeDraft {
  const m = snapMinute(pointerMinutes);
  if (m === draft.currentMinutes) return draft;
  return { ...draft, currentMinutes: m, extended: draft.extended || m !== draft.anchorMinutes };
}

/** The draft's range as drawn: from the earlier to the later minute. */
export function draftRange(draft: TimeDraft): { startMinutes: number; endMinutes: number } {
  return {
    startMinutes: Math.min(draft.anchorMinutes, draft.currentMinutes),
    endMinutes: Math.max(draft.anchorMinutes, draft.currentMinutes),
  };
}

/** A range of at least a quarter hour that starts and ends within the day. */
function heldRange(start: number, end: number): { startMinutes: number; endMinutes: number } {
  const startMinutes = Math.min(start, minutesPerDay - shortestLaidOutMinutes);
  return { startMinutes, endMinutes: Math.min(minutesPerDay, Math.max(end, startMinutes + shortestLaidOutMinutes)) };
}

/** What releasing a time draft creates, or null when it was never extended. */
export function releasedTimeRange(draft: TimeDraft): { startMinutes: number; endMinutes: number } | null {
  if (!draft.extended) return null;
  const { startMinutes, endMinutes } = draftRange(draft);
  return heldRange(startMinutes, endMinutes);
}

/** A double click in an hour column: one hour from the snapped minute, ending by midnight. */
export function doubleClickRange(pointerMinutes: number): { startMinutes: number; endMinutes: number } {
  const start = snapMinute(pointerMinutes);
  return heldRange(start, Math.min(start + 60, minutesPerDay));
}

export function timeRangeTime(dayKey: string, startMinutes: number, endMinutes: number): NewRecordTime {
  return { at: stampAt(dayKey, startMinutes), duration: endMinutes - startMinutes };
}

// Moving and resizing.

export type Grip = 'move' | 'resize-end';

export interface CalendarDrag {
  key: string;
  grip: Grip;
  from: DropPlace;
  /** Where in a block the pointer took hold, in minutes below its top. */
  offsetMinutes: number;
}

/** Whether an item sits at a time of day: a timed block, or a chip whose record has a time. */
export const itemHasTime = (item: CalendarItem): boolean => item.startMinutes !== null || itemTimeOfDay(item) !== null;

/** The time of day of a chip whose record has one. */
function itemTimeOfDay(item: CalendarItem): number | null {
  const at = atOf(item);
  return at.includes('T') ? Number(at.slice(11, 13)) * 60 + Number(at.slice(14, 16)) : null;
}

const atOf = (item: CalendarItem): string => {
  const entry = item.occurrence.item;
  const record = entry.kind === 'task' ? entry.task : entry.kind === 'event' ? entry.event : entry.note;
  return record.at ?? item.startKey;
};

/** The place an item stands on before it is moved. */
export function placeOfItem(item: CalendarItem): DropPlace {
  if (item.startMinutes !== null) {
    return { kind: 'time', dayKey: item.startKey, startMinutes: item.startMinutes, endMinutes: item.endMinutes ?? item.startMinutes };
  }
  const minutes = itemTimeOfDay(item);
  if (minutes !== null) return { kind: 'time', dayKey: item.startKey, startMinutes: minutes, endMinutes: minutes };
  return { kind: 'day', dayKey: item.startKey };
}

/**
 * How a press takes hold of an item: near a block's bottom edge it resizes,
 * elsewhere it moves, remembering how far below the top it was pressed.
 */
export function takeHold(item: CalendarItem, pressOffsetPx: number, blockHeightPx: number): CalendarDrag {
  const from = placeOfItem(item);
  if (item.startMinutes === null) return { key: item.ref.id, grip: 'move', from, offsetMinutes: 0 };
  if (blockHeightPx - pressOffsetPx <= resizeGripPx) return { key: item.ref.id, grip: 'resize-end', from, offsetMinutes: 0 };
  return { key: item.ref.id, grip: 'move', from, offsetMinutes: pxToMinutes(Math.max(0, pressOffsetPx)) };
}

/** Where the item would land with the pointer at `place`; `current` when this place changes nothing. */
export function dropPlaceFor(drag: CalendarDrag, item: CalendarItem, place: CalendarPlace | null, current: DropPlace): DropPlace {
  if (place === null) return current;
  if (drag.grip === 'resize-end') {
    if (drag.from.kind !== 'time' || place.kind !== 'time') return current;
    const start = drag.from.startMinutes;
    return { kind: 'time', dayKey: drag.from.dayKey, startMinutes: start, endMinutes: Math.max(start + shortestLaidOutMinutes, snapMinute(place.minutes)) };
  }
  switch (place.kind) {
    case 'all-day':
      return { kind: 'day', dayKey: place.dayKey };
    case 'day':
      return drag.from.kind === 'time' ? { ...drag.from, dayKey: place.dayKey } : { kind: 'day', dayKey: place.dayKey };
    case 'time': {
      const length = item.startMinutes !== null ? (item.endMinutes ?? item.startMinutes) - item.startMinutes : 60;
      const start = Math.min(minutesPerDay - length, Math.max(0, snapMinute(place.minutes - drag.offsetMinutes)));
      return { kind: 'time', dayKey: place.dayKey, startMinutes: start, endMinutes: start + length };
    }
  }
}

export function samePlace(a: DropPlace, b: DropPlace): boolean {
  if (a.kind !== b.kind || a.dayKey !== b.dayKey) return false;
  return a.kind === 'day' || (b.kind === 'time' && a.startMinutes === b.startMinutes && a.endMinutes === b.endMinutes);
}

/**
 * What a drop writes to the record itself. Only a resize changes a timed
 * block's length: a move keeps the stored duration, since the block drawn
 * on screen is cut short at the end of its day.
 */
export function dropPatch(record: PageRecord, drag: CalendarDrag, item: CalendarItem, drop: DropPlace): RecordPatch {
  const at = record.at ?? '';
  if (drop.kind === 'day') {
    // A time's length in minutes says nothing about days: the bare date lasts one.
    return { at: drop.dayKey, duration: at.includes('T') ? null : record.duration };
  }
  const movedAt = stampAt(drop.dayKey, drop.startMinutes);
  if (drag.grip === 'resize-end') return { at: movedAt, duration: drop.endMinutes - drop.startMinutes };
  if (item.startMinutes !== null || (at.includes('T') && drop.endMinutes === drop.startMinutes)) {
    return { at: movedAt, duration: record.duration };
  }
  return { at: movedAt, duration: drop.endMinutes - drop.startMinutes };
}

/** How a preview shows an item at a day place: an all-day span keeps its length in days. */
export function previewDays(item: CalendarItem, drop: DropPlace): { startKey: string; endKey: string } {
  if (drop.kind === 'day' && item.allDay && item.startMinutes === null && !itemHasTime(item)) {
    const days = daysBetween(parseDateKey(item.startKey), parseDateKey(item.endKey));
    return { startKey: drop.dayKey, endKey: dateKey(addDays(parseDateKey(drop.dayKey), days)) };
  }
  return { startKey: drop.dayKey, endKey: drop.dayKey };
}
