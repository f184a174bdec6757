// When a record ends and on which days a repeating record falls. Today, the
// sidebar counts, the late mark and the calendar all ask these two, so every
// view agrees.

import { minutesPerDay } from './dates';
import type { Repeat } from './records';

const pad2 = (n: number) => String(n).padStart(2, '0');

// Calendar arithmetic on the keys' own fields, in whole days counted from
// 1970-01-01 of the proleptic Gregorian calendar: the same days as counting
// local dates, with no zone involved and no Date objects, which are slow
// when the calendar asks thousands of times.
function dayNumber(year: number, month: number, day: number): number {
  const y = month <= 2 ? year - 1 : year;
  const era = Math.floor(y / 400);
  const yearOfEra = y - era * 400;
  const dayOfYear = Math.floor((153 * ((month + 9) % 12) + 2) / 5) + day - 1;
  const dayOfEra = yearOfEra * 365 + Math.floor(yearOfEra / 4) - Math.floor(yearOfEra / 100) + dayOfYear;
  return era * 146_097 + dayOfEra - 719_468;
}

function keyOfDayNumber(n: number): string {
  const z = n + 719_468;
  const era = Math.floor(z / 146_097);
  const dayOfEra = z - era * 146_097;
  const yearOfEra = Math.floor(
    (dayOfEra - Math.floor(dayOfEra / 1460) + Math.floor(dayOfEra / 36_524) - Math.floor(dayOfEra / 146_096)) / 365,
  );
  const dayOfYear = dayOfEra - (365 * yearOfEra + Math.floor(yearOfEra / 4) - Math.floor(yearOfEra / 100));
  const mp = Math.floor((5 * dayOfYear + 2) / 153);
  const day = dayOfYear - Math.floor((153 * mp + 2) / 5) + 1;
  const month = mp < 10 ? mp + 3 : mp - 9;
  const year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  return `${String(year).padStart(4, '0')}-${pad2(month)}-${pad2(day)}`;
}

const dayNumberOfKey = (key: string) =>
  dayNumber(Number(key.slice(0, 4)), Number(key.slice(5, 7)), Number(key.slice(8, 10)));

/** Wall-clock fields of a minute time moved on by some minutes. */
function addMinutesToStamp(at: string, minutes: number): string {
  const total =
    dayNumberOfKey(at) * minutesPerDay + Number(at.slice(11, 13)) * 60 + Number(at.slice(14, 16)) + Math.round(minutes);
  const day = Math.floor(total / minutesPerDay);
  const rest = total - day * minutesPerDay;
  return `${keyOfDayNumber(day)}T${pad2(Math.floor(rest / 60))}:${pad2(rest % 60)}:00`;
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
    return keyOfDayNumber(dayNumberOfKey(at) + days - 1);
  }
  // Counted on the clock face: an hour-long meeting stays an hour long on
  // the grid even on the night the clocks change.
  return addMinutesToStamp(at, duration);
}

/** Whether a record first falling on `startKey` with this repeat also falls on `dayKey`. */
export function recursOn(repeat: Repeat, startKey: string, dayKey: string): boolean {
  if (repeat === 'none') return dayKey === startKey;
  if (dayKey < startKey) return false;
  const days = () => dayNumberOfKey(dayKey) - dayNumberOfKey(startKey);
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
