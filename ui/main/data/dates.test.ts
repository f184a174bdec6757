import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  addDays,
  addMonths,
  clockLabel,
  dateKey,
  datePart,
  dayOfMonth,
  dayTitle,
  daysBetween,
  longDateLabel,
  minutesOfDay,
  monthIndex,
  nowStamp,
  parseDateKey,
  sameMonth,
  stampAt,
  startOfDay,
  startOfMonth,
  startOfWeek,
  todayKey,
  weekKeys,
  yearOf,
} from './dates';

// Berlin: clocks go forward on 2026-03-29 and back on 2026-10-25.
const springForward = '2026-03-29';
const fallBack = '2026-10-25';

describe('the time zone under test', () => {
  it('observes daylight saving, so day arithmetic is really exercised', () => {
    expect(new Date(2026, 0, 15).getTimezoneOffset()).not.toBe(new Date(2026, 6, 15).getTimezoneOffset());
  });
});

describe('now', () => {
  afterEach(() => {
    vi.useRealTimers();
  });

  it.each([
    [new Date(2026, 7, 1, 9, 5, 59, 999), '2026-08-01T09:05', '2026-08-01'],
    [new Date(2026, 2, 29, 3, 0), '2026-03-29T03:00', '2026-03-29'],
    [new Date(2026, 11, 31, 23, 59, 30), '2026-12-31T23:59', '2026-12-31'],
  ])('stamps %s as local minutes', (at, stamp, key) => {
    vi.useFakeTimers();
    vi.setSystemTime(at);
    expect(nowStamp()).toBe(stamp);
    expect(todayKey()).toBe(key);
  });
});

describe('keys', () => {
  it.each(['2026-08-01', '2024-02-29', springForward, fallBack, '0099-01-05'])(
    'parseDateKey and dateKey round-trip %s at local midnight',
    (key) => {
      const d = parseDateKey(key);
      expect(dateKey(d)).toBe(key);
      expect([d.getHours(), d.getMinutes(), d.getSeconds()]).toEqual([0, 0, 0]);
    },
  );

  it('reads the fields of a key', () => {
    expect([yearOf('2026-08-01'), monthIndex('2026-08-01'), dayOfMonth('2026-08-01')]).toEqual([2026, 7, 1]);
    expect(sameMonth('2026-08-01', '2026-08-31')).toBe(true);
    expect(sameMonth('2026-08-01', '2025-08-01')).toBe(false);
    expect(datePart('2026-08-01T10:30')).toBe('2026-08-01');
  });

  it.each([
    ['2026-08-01T10:30', 630],
    ['2026-08-01T00:00', 0],
    ['2026-08-01T23:59:00', 1439],
    ['2026-08-01', 0],
  ])('minutesOfDay(%s) = %i', (stamp, minutes) => {
    expect(minutesOfDay(stamp)).toBe(minutes);
  });

  it.each([
    [630, '2026-08-01T10:30'],
    [1500, '2026-08-01T23:59'],
    [-5, '2026-08-01T00:00'],
    [89.6, '2026-08-01T01:30'],
    [1439.6, '2026-08-01T23:59'],
  ])('stampAt holds %d minutes within the day', (minutes, stamp) => {
    expect(stampAt('2026-08-01', minutes)).toBe(stamp);
  });

  it.each([
    [0, '00:00'],
    [630, '10:30'],
    [1500, '01:00'],
    [-20, '00:00'],
    [59.5, '01:00'],
  ])('clockLabel(%d) = %s', (minutes, label) => {
    expect(clockLabel(minutes)).toBe(label);
  });
});

describe('day arithmetic across daylight-saving changes', () => {
  it.each([
    [springForward, 1, '2026-03-30'],
    ['2026-03-28', 1, springForward],
    [fallBack, 1, '2026-10-26'],
    ['2026-10-26', -1, fallBack],
    ['2026-03-01', 60, '2026-04-30'],
    ['2024-02-28', 1, '2024-02-29'],
    ['2026-12-31', 1, '2027-01-01'],
  ])('addDays(%s, %i) is midnight of %s', (from, n, to) => {
    const d = addDays(parseDateKey(from), n);
    expect(dateKey(d)).toBe(to);
    expect(d.getHours()).toBe(0);
  });

  it('addDays drops the time of day', () => {
    expect(addDays(new Date(2026, 2, 28, 23, 30), 1).getTime()).toBe(parseDateKey(springForward).getTime());
  });

  it.each([
    ['2026-03-28', '2026-03-30', 2],
    ['2026-10-24', '2026-10-26', 2],
    ['2026-01-01', '2027-01-01', 365],
    ['2024-01-01', '2025-01-01', 366],
    ['2026-03-30', '2026-03-28', -2],
  ])('daysBetween(%s, %s) = %i', (a, b, n) => {
    expect(daysBetween(parseDateKey(a), parseDateKey(b))).toBe(n);
  });

  it('daysBetween ignores the time of day', () => {
    expect(daysBetween(new Date(2026, 2, 28, 23, 59), new Date(2026, 2, 29, 0, 1))).toBe(1);
    expect(daysBetween(new Date(2026, 2, 29, 0, 1), new Date(2026, 2, 29, 23, 59))).toBe(0);
  });

  it('startOfDay on a day that is 23 hours long', () => {
    expect(startOfDay(new Date(2026, 2, 29, 22, 0)).getTime()).toBe(parseDateKey(springForward).getTime());
  });
});

describe('months and weeks', () => {
  it.each([
    ['2026-01-31', 1, '2026-02-28'],
    ['2024-01-31', 1, '2024-02-29'],
    ['2026-03-31', -1, '2026-02-28'],
    ['2026-05-31', 1, '2026-06-30'],
    ['2026-08-15', 5, '2027-01-15'],
    ['2026-01-15', -13, '2024-12-15'],
    ['2024-02-29', 12, '2025-02-28'],
  ])('addMonths(%s, %i) = %s', (from, n, to) => {
    expect(dateKey(addMonths(parseDateKey(from), n))).toBe(to);
  });

  it.each([
    ['2026-08-01', '2026-07-26'], // Saturday
    ['2026-08-02', '2026-08-02'], // Sunday
    ['2026-03-31', springForward], // the week the clocks change
  ])('startOfWeek(%s) = %s', (day, sunday) => {
    const d = startOfWeek(parseDateKey(day));
    expect(dateKey(d)).toBe(sunday);
    expect(d.getDay()).toBe(0);
  });

  it('startOfMonth', () => {
    expect(dateKey(startOfMonth(new Date(2026, 1, 28, 15)))).toBe('2026-02-01');
  });

  it('weekKeys gives seven days through a clock change', () => {
    expect(weekKeys(parseDateKey('2026-10-22'))).toEqual([
      '2026-10-22',
      '2026-10-23',
      '2026-10-24',
      '2026-10-25',
      '2026-10-26',
      '2026-10-27',
      '2026-10-28',
    ]);
  });
});

describe('labels', () => {
  it.each([
    ['2026-08-01', 'August 1, 2026', 'Saturday, August 1, 2026'],
    ['2026-12-25', 'December 25, 2026', 'Friday, December 25, 2026'],
    ['2024-02-29', 'February 29, 2024', 'Thursday, February 29, 2024'],
  ])('%s', (key, long, title) => {
    expect(longDateLabel(parseDateKey(key))).toBe(long);
    expect(dayTitle(key)).toBe(title);
  });
});
