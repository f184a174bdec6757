import { describe, expect, it } from 'vitest';
import type { Reminder } from '../../../shared/bindings';
import type { RecordKind, RecordPatch, Repeat } from '../../data/records';
import {
  customReminderPatch,
  customReminderStart,
  customRepeatPatch,
  customRepeatStart,
  reminderChoiceOf,
  repeatChoiceOf,
  timePatch,
  type ReminderUnit,
  writtenCountText,
} from './timeSheetPatches';

describe('the time field', () => {
  it.each<[string, RecordKind, number | null, string, string, RecordPatch | null]>([
    ['a timed task cleared loses its duration', 'task', 60, '', '', { at: null, duration: null }],
    ['a timed task keeps its duration on another time', 'task', 60, '2026-08-03', '14:00', { at: '2026-08-03T14:00', duration: 60 }],
    ['a time without a date clears', 'event', 60, '', '09:00', { at: null, duration: null }],
    ['a date without time drops a part-day duration', 'task', 90, '2026-08-03', '', { at: '2026-08-03', duration: null }],
    ['a date without time keeps whole days', 'event', 2880, '2026-08-03', '', { at: '2026-08-03', duration: 2880 }],
    ['a note takes a new time', 'note', null, '2026-08-03', '08:30', { at: '2026-08-03T08:30', duration: null }],
    ['a note\'s time cannot be cleared', 'note', 30, '', '', null],
    ['a note\'s date cannot be emptied either', 'note', 30, '', '08:30', null],
  ])('%s', (_, kind, duration, date, time, patch) => {
    expect(timePatch(kind, { duration }, date, time)).toEqual(patch);
  });
});

describe('the repeat field', () => {
  it.each<[Repeat, string]>([
    ['none', 'none'],
    ['weekly', 'weekly'],
    [{ every: 2, unit: 'week' }, 'custom'],
  ])('%j selects %s', (repeat, key) => {
    expect(repeatChoiceOf(repeat)).toBe(key);
  });

  it('starts the custom fields from the rule, or every week', () => {
    expect(customRepeatStart({ every: 3, unit: 'month' })).toEqual({ every: 3, unit: 'month' });
    expect(customRepeatStart('daily')).toEqual({ every: 1, unit: 'week' });
  });

  it.each<[string, { every: number; unit: 'day' | 'week' | 'month' | 'year' }]>([
    ['3', { every: 3, unit: 'day' }],
    ['0', { every: 1, unit: 'day' }],
    ['-4', { every: 1, unit: 'day' }],
    ['', { every: 1, unit: 'day' }],
    ['2.7', { every: 2, unit: 'day' }],
    ['abc', { every: 1, unit: 'day' }],
  ])('an interval typed as %j writes %j', (text, repeat) => {
    expect(customRepeatPatch(text, 'day')).toEqual({ repeat });
  });
});

describe('the reminder field', () => {
  it.each<[Reminder | null, string]>([
    [null, 'none'],
    [{ rule: 'onDue' }, 'onDue'],
    [{ rule: 'minutesBefore', minutes: 5 }, 'm5'],
    [{ rule: 'minutesBefore', minutes: 60 }, 'h1'],
    [{ rule: 'daysBefore', days: 1 }, 'd1'],
    [{ rule: 'minutesBefore', minutes: 120 }, 'custom'],
    [{ rule: 'minutesBefore', minutes: 1440 }, 'custom'],
    [{ rule: 'daysBefore', days: 3 }, 'custom'],
  ])('%j selects %s', (reminder, key) => {
    expect(reminderChoiceOf(reminder)).toBe(key);
  });

  it.each<[Reminder | null, number, ReminderUnit]>([
    [null, 15, 'minute'],
    [{ rule: 'onDue' }, 15, 'minute'],
    [{ rule: 'minutesBefore', minutes: 120 }, 2, 'hour'],
    [{ rule: 'minutesBefore', minutes: 90 }, 90, 'minute'],
    [{ rule: 'minutesBefore', minutes: 45 }, 45, 'minute'],
    [{ rule: 'daysBefore', days: 2 }, 2, 'day'],
  ])('custom fields for %j start at %s %s', (reminder, amount, unit) => {
    expect(customReminderStart(reminder)).toEqual({ amount, unit });
  });

  it.each<[string, ReminderUnit, Reminder]>([
    ['0', 'minute', { rule: 'minutesBefore', minutes: 1 }],
    ['3', 'hour', { rule: 'minutesBefore', minutes: 180 }],
    ['0', 'hour', { rule: 'minutesBefore', minutes: 60 }],
    ['2', 'day', { rule: 'daysBefore', days: 2 }],
    ['1.9', 'day', { rule: 'daysBefore', days: 1 }],
  ])('%j %s writes %j', (text, unit, reminder) => {
    expect(customReminderPatch(text, unit)).toEqual({ reminder });
  });
});

describe('a custom number field shows what was written', () => {
  it.each([
    ['a whole number', '3', '3'],
    ['zero writes 1', '0', '1'],
    ['a negative number writes 1', '-5', '1'],
    ['a fraction is rounded down', '2.7', '2'],
    ['an emptied field stays empty while typing', '', ''],
  ])('%s', (_name, typed, shown) => {
    expect(writtenCountText(typed)).toBe(shown);
  });
});
