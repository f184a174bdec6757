import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Reminder } from '../../../shared/bindings';
import type { Repeat } from '../../data/records';
import {
  attachmentIconKind,
  initials,
  isPastValue,
  reminderLabel,
  repeatLabel,
  shortDateLabel,
  timeLabel,
  whenLabel,
} from './labels';

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2026, 7, 1, 10, 15, 30));
});

afterEach(() => {
  vi.useRealTimers();
});

describe('shortDateLabel and timeLabel', () => {
  it.each<[string | null, string | null]>([
    ['2026-08-01', 'Aug 1'],
    ['2026-12-31T23:59', 'Dec 31'],
    ['2027-01-02', 'Jan 2, 2027'],
    ['2025-03-09T08:00:00', 'Mar 9, 2025'],
    ['', null],
    [null, null],
    ['2026-02-30', null],
    ['tomorrow', null],
    ['2026-13-01', null],
  ])('shortDateLabel(%s) is %s', (text, label) => {
    expect(shortDateLabel(text)).toBe(label);
  });

  it.each<[string, string | null]>([
    ['2026-08-01T09:05', '9:05 AM'],
    ['2026-08-01T00:00', '12:00 AM'],
    ['2026-08-01T12:30', '12:30 PM'],
    ['2026-08-01T23:59:00', '11:59 PM'],
    ['2026-08-01', null],
    ['T9', null],
  ])('timeLabel(%s) is %s', (stamp, label) => {
    expect(timeLabel(stamp)).toBe(label);
  });
});

describe('whenLabel', () => {
  it.each<[string | null, number | null, string | null]>([
    [null, 60, null],
    ['garbage', null, null],
    ['2026-08-01', null, 'Aug 1'],
    ['2026-08-01', 1440, 'Aug 1'],
    ['2026-08-01', 4320, 'Aug 1 – Aug 3'],
    ['2027-08-01', 4320, 'Aug 1, 2027 – Aug 3, 2027'],
    ['2026-01-30', 4320, 'Jan 30 – Feb 1'],
    ['2026-12-31', 2880, 'Dec 31 – Jan 1, 2027'],
    ['2026-08-01T09:00', null, 'Aug 1 09:00'],
    ['2026-08-01T09:00', 0, 'Aug 1 09:00'],
    ['2026-08-01T09:00', 90, 'Aug 1 09:00–10:30'],
    ['2026-08-01T22:00', 180, 'Aug 1 22:00 – Aug 2 01:00'],
    ['2026-12-31T23:30', 60, 'Dec 31 23:30 – Jan 1, 2027 00:30'],
  ])('whenLabel(%s, %s) is %s', (at, duration, label) => {
    expect(whenLabel(at, duration)).toBe(label);
  });
});

describe('isPastValue', () => {
  const now = new Date(2026, 7, 1, 10, 15, 30);
  it.each<[string | null, boolean]>([
    [null, false],
    ['2026-07-31', true],
    ['2026-08-01', false],
    ['2026-08-01T10:15', true],
    ['2026-08-01T10:16', false],
    ['2026-08-01T10:15:00', true],
    ['2026-08-02T00:00:00', false],
    ['not a date', false],
  ])('%s is past: %s', (value, past) => {
    expect(isPastValue(value, now)).toBe(past);
  });
});

describe('repeatLabel and reminderLabel', () => {
  it.each<[Repeat, string | null]>([
    ['none', null],
    ['daily', '每天重复'],
    ['weekly', '每周重复'],
    ['monthly', '每月重复'],
    ['yearly', '每年重复'],
    [{ every: 1, unit: 'week' }, '每周重复'],
    [{ every: 2, unit: 'week' }, '每 2 周重复'],
    [{ every: 3, unit: 'month' }, '每 3 个月重复'],
    [{ every: 10, unit: 'day' }, '每 10 天重复'],
    [{ every: 2.7, unit: 'year' }, '每 2 年重复'],
    [{ every: 0, unit: 'day' }, '每天重复'],
  ])('repeatLabel(%j) is %s', (repeat, label) => {
    expect(repeatLabel(repeat)).toBe(label);
  });

  it.each<[Reminder | null, string | null]>([
    [null, null],
    [{ rule: 'onDue' }, '到点提醒'],
    [{ rule: 'minutesBefore', minutes: 60 }, '提前 1 小时提醒'],
    [{ rule: 'minutesBefore', minutes: 120 }, '提前 2 小时提醒'],
    [{ rule: 'minutesBefore', minutes: 90 }, '提前 90 分钟提醒'],
    [{ rule: 'minutesBefore', minutes: 45 }, '提前 45 分钟提醒'],
    [{ rule: 'minutesBefore', minutes: 0 }, '提前 0 分钟提醒'],
    [{ rule: 'daysBefore', days: 1 }, '提前一天提醒'],
    [{ rule: 'daysBefore', days: 2 }, '提前 2 天提醒'],
  ])('reminderLabel(%j) is %s', (reminder, label) => {
    expect(reminderLabel(reminder)).toBe(label);
  });
});

describe('initials and attachment icons', () => {
  it.each([
    ['ada lovelace', 'AL'],
    ['  grace  brewster murray hopper ', 'GH'],
    ['linus', 'L'],
    ['王小明', '王'],
    ['   ', '?'],
    ['', '?'],
  ])('initials(%j) is %s', (name, expected) => {
    expect(initials(name)).toBe(expected);
  });

  it.each([
    ['image/png', 'image'],
    ['video/mp4', 'video'],
    ['application/vnd.openxmlformats-officedocument.spreadsheetml.sheet', 'spreadsheet'],
    ['application/vnd.ms-excel', 'spreadsheet'],
    ['text/csv', 'spreadsheet'],
    ['application/pdf', 'text'],
    ['text/plain', 'text'],
    ['application/zip', 'file'],
  ])('%s shows the %s icon', (mime, kind) => {
    expect(attachmentIconKind(mime)).toBe(kind);
  });
});
