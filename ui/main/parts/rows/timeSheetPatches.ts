// What each field of the time sheet writes: the choices it offers and the
// page patch a change becomes.

import type { Reminder } from '../../../shared/bindings';
import { datePart } from '../../data/dates';
import { durationOnBareDate } from '../../data/recordTime';
import type { RecordKind, RecordPatch, Repeat, RepeatUnit } from '../../data/records';

export const durationChoices: readonly { minutes: number | null; label: string }[] = [
  { minutes: null, label: '不占时段' },
  { minutes: 15, label: '15 分钟' },
  { minutes: 30, label: '30 分钟' },
  { minutes: 60, label: '1 小时' },
  { minutes: 90, label: '1.5 小时' },
  { minutes: 120, label: '2 小时' },
  { minutes: 240, label: '半天' },
  { minutes: 480, label: '一天' },
];

export type ReminderChoiceKey = 'none' | 'onDue' | 'm5' | 'm30' | 'h1' | 'd1' | 'custom';

export const reminderChoices: readonly { key: ReminderChoiceKey; label: string; rule: Reminder | null }[] = [
  { key: 'none', label: '不提醒', rule: null },
  { key: 'onDue', label: '到点提醒', rule: { rule: 'onDue' } },
  { key: 'm5', label: '提前 5 分钟', rule: { rule: 'minutesBefore', minutes: 5 } },
  { key: 'm30', label: '提前 30 分钟', rule: { rule: 'minutesBefore', minutes: 30 } },
  { key: 'h1', label: '提前 1 小时', rule: { rule: 'minutesBefore', minutes: 60 } },
  { key: 'd1', label: '提前 1 天', rule: { rule: 'daysBefore', days: 1 } },
  { key: 'custom', label: '自定义…', rule: null },
];

export type ReminderUnit = 'minute' | 'hour' | 'day';

export const reminderUnits: readonly { unit: ReminderUnit; label: string }[] = [
  { unit: 'minute', label: '分钟' },
  { unit: 'hour', label: '小时' },
  { unit: 'day', label: '天' },
];

export type RepeatChoiceKey = 'none' | 'daily' | 'weekly' | 'monthly' | 'yearly' | 'custom';

export const repeatChoices: readonly { key: RepeatChoiceKey; label: string }[] = [
  { key: 'none', label: '不重复' },
  { key: 'daily', label: '每天' },
  { key: 'weekly', label: '每周' },
  { key: 'monthly', label: '每月' },
  { key: 'yearly', label: '每年' },
  { key: 'custom', label: '自定义…' },
];

export const repeatUnits: readonly { unit: RepeatUnit; label: string }[] = [
  { unit: 'day', label: '天' },
  { unit: 'week', label: '周' },
  { unit: 'month', label: '个月' },
  { unit: 'year', label: '年' },
];

/** The field labels of each kind's sheet, in order. */
export function sheetFields(kind: RecordKind) {
  switch (kind) {
    case 'task':
      return { time: '时间', duration: '时长', repeat: '重复', reminder: '提醒' } as const;
    case 'event':
      return { time: '时间', duration: '时长', repeat: '重复', reminder: null } as const;
    case 'note':
      return { time: '发生于', duration: '时长', repeat: null, reminder: null } as const;
  }
}

/** The date and HH:MM the time field shows for an `at`. */
export function timeFieldParts(at: string | null): { date: string; time: string } {
  if (at === null) return { date: '', time: '' };
  return { date: datePart(at), time: at.includes('T') ? at.slice(11, 16) : '' };
}

/**
 * The patch of a change of the time field, or null when it writes nothing:
 * a note's time cannot be cleared here. A time that becomes a bare date
 * keeps only a whole-day duration; no time keeps none.
 */
export function timePatch(
  kind: RecordKind,
  record: { duration: number | null },
  date: string,
  time: string,
): RecordPatch | null {
  const at = date === '' ? null : time === '' ? date : `${date}T${time}`;
  if (kind === 'note' && at === null) return null;
  const duration = at === null ? null : at.includes('T') ? record.duration : durationOnBareDate(record.duration);
  return { at, duration };
}

/** A typed count as the sheet writes it: whole, and at least 1. */
export function wholeCount(text: string): number {
  const n = Math.floor(Number(text));
  return Number.isFinite(n) && n >= 1 ? n : 1;
}

/**
 * What a custom number field shows once its text is written: the count that
 * was written (a text that is not a whole number of at least 1 writes 1),
 * but an emptied field stays empty while the person types a new number.
 */
export function writtenCountText(text: string): string {
  return text === '' ? '' : String(wholeCount(text));
}

export function repeatChoiceOf(repeat: Repeat): RepeatChoiceKey {
  return typeof repeat === 'object' ? 'custom' : repeat;
}

/** The custom fields of a repeat: its own interval and unit, or every week. */
export function customRepeatStart(repeat: Repeat): { every: number; unit: RepeatUnit } {
  return typeof repeat === 'object' ? { every: wholeCount(String(repeat.every)), unit: repeat.unit } : { every: 1, unit: 'week' };
}

export function customRepeatPatch(everyText: string, unit: RepeatUnit): RecordPatch {
  return { repeat: { every: wholeCount(everyText), unit } };
}

function sameReminder(a: Reminder | null, b: Reminder | null): boolean {
  if (a === null || b === null) return a === b;
  if (a.rule === 'minutesBefore' && b.rule === 'minutesBefore') return a.minutes === b.minutes;
  if (a.rule === 'daysBefore' && b.rule === 'daysBefore') return a.days === b.days;
  return a.rule === b.rule;
}

export function reminderChoiceOf(reminder: Reminder | null): ReminderChoiceKey {
  const preset = reminderChoices.find((c) => c.key !== 'custom' && sameReminder(c.rule, reminder));
  return preset ? preset.key : 'custom';
}

/** Where the custom reminder fields start from the reminder the record has. */
export function customReminderStart(reminder: Reminder | null): { amount: number; unit: ReminderUnit } {
  if (reminder === null || reminder.rule === 'onDue') return { amount: 15, unit: 'minute' };
  if (reminder.rule === 'daysBefore') return { amount: reminder.days, unit: 'day' };
  const { minutes } = reminder;
  return minutes >= 60 && minutes % 60 === 0 ? { amount: minutes / 60, unit: 'hour' } : { amount: minutes, unit: 'minute' };
}

export function customReminderPatch(amountText: string, unit: ReminderUnit): RecordPatch {
  const n = wholeCount(amountText);
  switch (unit) {
    case 'day':
      return { reminder: { rule: 'daysBefore', days: n } };
    case 'hour':
      return { reminder: { rule: 'minutesBefore', minutes: n * 60 } };
    case 'minute':
      return { reminder: { rule: 'minutesBefore', minutes: n } };
  }
}
