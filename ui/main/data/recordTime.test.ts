import { describe, expect, it } from 'vitest';
import { addDays, dateKey, parseDateKey } from './dates';
import type { Repeat } from './records';
import { durationOnBareDate, recordEnd, recursOn } from './recordTime';

describe('recordEnd', () => {
  it.each<[string | null, number | null, string | null]>([
    [null, null, null],
    [null, 60, null],
    ['2026-08-01', null, '2026-08-01'],
    ['2026-08-01T10:00', null, '2026-08-01T10:00'],
    ['2026-08-01', 0, '2026-08-01'],
    ['2026-08-01T10:00', -30, '2026-08-01T10:00'],
    ['2026-08-01', 1440, '2026-08-01'],
    ['2026-08-01', 2880, '2026-08-02'],
    ['2026-08-01', 1000, '2026-08-01'],
    ['2026-08-01', 700, '2026-08-01'],
    ['2026-08-01', 2200, '2026-08-02'],
    ['2026-08-31', 4320, '2026-09-02'],
    ['2024-02-28', 2880, '2024-02-29'],
    ['2026-02-28', 2880, '2026-03-01'],
    ['2026-12-31', 2880, '2027-01-01'],
    ['2026-03-28', 4320, '2026-03-30'], // across the spring clock change
    ['2026-10-24', 4320, '2026-10-26'], // across the autumn one
    ['2026-08-01T10:00', 90, '2026-08-01T11:30:00'],
    ['2026-08-01T23:30', 90, '2026-08-02T01:00:00'],
    ['2026-12-31T23:00', 120, '2027-01-01T01:00:00'],
    ['2024-02-28T23:00', 120, '2024-02-29T01:00:00'],
    ['2026-08-01T09:00', 2 * 1440, '2026-08-03T09:00:00'],
    // Clock-face minutes: the night the clocks change keeps its 60-minute hour.
    ['2026-03-29T01:30', 60, '2026-03-29T02:30:00'],
    ['2026-10-25T01:30', 120, '2026-10-25T03:30:00'],
  ])('at %s for %s minutes ends %s', (at, duration, end) => {
    expect(recordEnd({ at, duration })).toBe(end);
  });
});

describe('recursOn', () => {
  const monday = '2026-08-03';

  it.each<[Repeat, string, string, boolean]>([
    ['none', monday, monday, true],
    ['none', monday, '2026-08-04', false],
    ['daily', monday, monday, true],
    ['daily', monday, '2027-05-09', true],
    ['daily', monday, '2026-08-02', false],
    ['weekly', monday, '2026-08-10', true],
    ['weekly', monday, '2026-10-26', true], // after the clocks go back
    ['weekly', monday, '2027-03-29', true], // after they go forward
    ['weekly', monday, '2026-07-27', false], // the Monday before the start
    ['weekly', monday, '2026-08-11', false],
    [{ every: 2, unit: 'week' }, monday, '2026-08-17', true],
    [{ every: 2, unit: 'week' }, monday, '2026-08-10', false],
    [{ every: 2, unit: 'week' }, monday, '2026-08-19', false],
    [{ every: 3, unit: 'day' }, '2026-03-27', '2026-04-02', true],
    [{ every: 3, unit: 'day' }, '2026-03-27', '2026-04-01', false],
    [{ every: 0, unit: 'day' }, monday, '2026-08-04', true],
    [{ every: -4, unit: 'day' }, monday, '2026-08-04', true],
    [{ every: 2.7, unit: 'day' }, monday, '2026-08-05', true],
    [{ every: 2.7, unit: 'day' }, monday, '2026-08-06', false],
    [{ every: 2, unit: 'day' }, monday, '2026-08-01', false],
    ['monthly', '2026-01-31', '2026-03-31', true],
    ['monthly', '2026-01-31', '2026-02-28', false],
    ['monthly', '2026-01-31', '2026-04-30', false],
    ['monthly', '2026-01-15', '2027-06-15', true],
    ['monthly', '2026-01-15', '2025-12-15', false],
    [{ every: 2, unit: 'month' }, '2026-11-30', '2027-01-30', true],
    [{ every: 2, unit: 'month' }, '2026-11-30', '2026-12-30', false],
    [{ every: 2, unit: 'month' }, '2026-12-31', '2027-02-28', false],
    [{ every: 1, unit: 'month' }, '2024-01-29', '2024-02-29', true],
    ['yearly', '2024-02-29', '2028-02-29', true],
    ['yearly', '2024-02-29', '2025-02-28', false],
    ['yearly', '2024-02-29', '2025-03-01', false],
    ['yearly', '2026-08-01', '2031-08-01', true],
    ['yearly', '2026-08-01', '2026-09-01', false],
    [{ every: 4, unit: 'year' }, '2024-02-29', '2028-02-29', true],
    [{ every: 3, unit: 'year' }, '2026-08-01', '2028-08-01', false],
    [{ every: 3, unit: 'year' }, '2026-08-01', '2029-08-01', true],
  ])('%j from %s falls on %s: %s', (repeat, start, day, expected) => {
    expect(recursOn(repeat, start, day)).toBe(expected);
  });

  it('a monthly record on the 31st skips every shorter month of a year', () => {
    const hits: string[] = [];
    for (let d = parseDateKey('2026-01-01'); d.getFullYear() === 2026; d = addDays(d, 1)) {
      if (recursOn('monthly', '2026-01-31', dateKey(d))) hits.push(dateKey(d));
    }
    expect(hits).toEqual([
      '2026-01-31',
      '2026-03-31',
      '2026-05-31',
      '2026-07-31',
      '2026-08-31',
      '2026-10-31',
      '2026-12-31',
    ]);
  });
});

describe('durationOnBareDate', () => {
  it.each([
    [null, null],
    [45, null],
    [1439, null],
    [1440, 1440],
    [2000, null],
    [4320, 4320],
    [0, null],
  ] as const)('%s minutes on a bare date keep %s', (duration, kept) => {
    expect(durationOnBareDate(duration)).toBe(kept);
  });
});
