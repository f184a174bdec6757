// When a record ends and on which days a repeating record falls. Today, the
// sidebar counts, the late mark and the calendar all ask these two, so every
// view agrees.

import { dateKey, daysBetween, minutesPerDay, parseDateKey } from './dates';
import type { Repeat } from './records';

const pad2 = (n: number) => String(n).padStart(2, '0');

/** Wall-clock fields of a minute time moved on by some minutes. */
function addMinutesToStamp(at: string, minutes: number): string {
  const t = new Date(0);
  t.setUTCFullYear(Number(at.slice(0, 4)), Number(at.slice(5, 7)) - 1, Number(at.slice(8, 10)));
  t.setUTCHours(Number(at.slice(11, 13)), Number(at.slice(14, 16)) + minutes, 0, 0);
  const date = `${String(t.getUTCFullYear()).padStart(4, '0')}-${pad2(t.getUTCMonth() + 1)}-${pad2(t.getUTCDate())}`;
  return `${date}T${pad2(t.getUTCHours())}:${pad2(t.getUTCMinutes())}:00`;
}

/**
 * The end of a record: a date key for a whole-day record, a time with
 * seconds for a timed one, the `at` itself when it has no length, or null
 * without a time.
 */
export function recordEnd(record: { at: string | null; duration: number | null }): string | null {
  const { at, duration } = record;
  if (at === null) return null;
  if (duration === null || !(duration > 0)) return at;
  if (!at.includes('T')) {
    const days = Math.max(1, Math.round(duration / minutesPerDay));
    const start = parseDateKey(at);
    start.setDate(start.getDate() + days - 1);
    return dateKey(start);
  }
  // Counted on the clock face: an hour-long meeting stays an hour long on
  // the grid even on the night the clocks change.
  return addMinutesToStamp(at, duration);
}

/** Whether a record first falling on `startKey` with this repeat also falls on `dayKey`. */
export function recursOn(repeat: Repeat, startKey: string, dayKey: string): boolean {
  if (repeat === 'none') return dayKey === startKey;
  if (dayKey < startKey) return false;
  const days = () => daysBetween(parseDateKey(startKey), parseDateKey(dayKey));
  const sameDayOfMonth = startKey.slice(8, 10) === dayKey.slice(8, 10);
  const sameMonthAndDay = startKey.slice(5, 10) === dayKey.slice(5, 10);
  if (typeof repeat === 'object') {
    const floored = Math.floor(repeat.every);
    const n = Number.isFinite(floored) && floored >= 1 ? floored : 1;
    switch (repeat.unit) {
      case 'day':
        return days() % n === 0;
      case 'week': {
        const d = days();
        return d % 7 === 0 && (d / 7) % n === 0;
      }
      case 'month': {
        const months =
          (Number(dayKey.slice(0, 4)) - Number(startKey.slice(0, 4))) * 12 +
          (Number(dayKey.slice(5, 7)) - Number(startKey.slice(5, 7)));
        return sameDayOfMonth && months % n === 0;
      }
      default:
        return sameMonthAndDay && (Number(dayKey.slice(0, 4)) - Number(startKey.slice(0, 4))) % n === 0;
    }
  }
  switch (repeat) {
    case 'daily':
      return true;
    case 'weekly':
      return days() % 7 === 0;
    case 'monthly':
      return sameDayOfMonth;
    default:
      return sameMonthAndDay;
  }
}

/**
 * The duration a record keeps when its time becomes the bare date: a bare
 * date can only last whole days, so a shorter or partial-day length is
 * dropped rather than refused by the core.
 */
export function durationOnBareDate(duration: number | null): number | null {
  return duration !== null && duration > 0 && duration % minutesPerDay === 0 ? duration : null;
}
