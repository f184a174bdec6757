// The short texts a card shows for a record's time, span, repeat, reminder
// and people. Everything is local wall-clock time.

import type { Reminder } from '../../../shared/bindings';
import { dateKey, minutesPerDay, monthNames, nowDate, parseDateKey } from '../../data/dates';
import { recordEnd } from '../../data/recordTime';
import type { Repeat } from '../../data/records';

const stampPattern = /^(\d{4})-(\d{2})-(\d{2})(?:T(\d{2}):(\d{2})(?::(\d{2}))?)?$/;

/** The local moment of a date key or minute stamp, or null when it does not read as one. */
function readLocal(text: string | null | undefined): { date: Date; timed: boolean } | null {
  if (!text) return null;
  const m = stampPattern.exec(text);
  if (!m) return null;
  const field = (i: number) => Number(m[i] ?? 0);
  const [year, month, day, hours, minutes, seconds] = [1, 2, 3, 4, 5, 6].map(field) as [number, number, number, number, number, number];
  const timed = m[4] !== undefined;
  if (month < 1 || month > 12 || day < 1 || day > 31 || hours > 23 || minutes > 59 || seconds > 59) return null;
  const date = timed ? new Date(2000, 0, 1, hours, minutes, seconds) : parseDateKey(text.slice(0, 10));
  if (timed) date.setFullYear(year, month - 1, day);
  // A day the month does not have (Feb 30) rolls over; that is not a date.
  if (date.getFullYear() !== year || date.getMonth() !== month - 1 || date.getDate() !== day) return null;
  return { date, timed };
}

const pad2 = (n: number) => String(n).padStart(2, '0');

/** "Aug 1", with ", 2027" when the year is not this one. */
export function shortDateLabel(text: string | null | undefined): string | null {
  const read = readLocal(text);
  if (!read) return null;
  const { date } = read;
  const label = `${(monthNames[date.getMonth()] ?? '').slice(0, 3)} ${date.getDate()}`;
  return date.getFullYear() === nowDate().getFullYear() ? label : `${label}, ${date.getFullYear()}`;
}

/** "9:05 AM" for a stamp with a time; null for a bare date. */
export function timeLabel(stamp: string | null | undefined): string | null {
  if (!stamp?.includes('T')) return null;
  const read = readLocal(stamp);
  if (!read) return null;
  const hours = read.date.getHours();
  return `${hours % 12 || 12}:${pad2(read.date.getMinutes())} ${hours < 12 ? 'AM' : 'PM'}`;
}

const clockOf = (date: Date) => `${pad2(date.getHours())}:${pad2(date.getMinutes())}`;

/** When a record falls: its day, its days, or its day and hours. */
export function whenLabel(at: string | null | undefined, duration: number | null | undefined): string | null {
  const start = readLocal(at);
  if (!at || !start) return null;
  const startLabel = shortDateLabel(at);
  if (!start.timed) {
    const days = duration ? Math.round(duration / minutesPerDay) : 0;
    if (days <= 1) return startLabel;
    const last = parseDateKey(at.slice(0, 10));
    last.setDate(last.getDate() + days - 1);
    return `${startLabel} – ${shortDateLabel(dateKey(last))}`;
  }
  const from = `${startLabel} ${clockOf(start.date)}`;
  if (!duration || !(duration > 0)) return from;
  const end = readLocal(recordEnd({ at, duration }));
  if (!end) return from;
  if (dateKey(end.date) === dateKey(start.date)) return `${from}–${clockOf(end.date)}`;
  return `${from} – ${shortDateLabel(dateKey(end.date))} ${clockOf(end.date)}`;
}

/** Whether a date key or stamp lies before now (a bare date: before today). */
export function isPastValue(value: string | null | undefined, now: Date): boolean {
  const read = readLocal(value);
  if (!value || !read) return false;
  if (!read.timed) return value.slice(0, 10) < dateKey(now);
  return read.date.getTime() < now.getTime();
}

const repeatWordLabels = { daily: '每天重复', weekly: '每周重复', monthly: '每月重复', yearly: '每年重复' } as const;
const repeatUnitWords = { day: '天', week: '周', month: '个月', year: '年' } as const;
const repeatUnitLabels = { day: '每天重复', week: '每周重复', month: '每月重复', year: '每年重复' } as const;

export function repeatLabel(repeat: Repeat | null | undefined): string | null {
  if (!repeat || repeat === 'none') return null;
  if (typeof repeat === 'string') return repeatWordLabels[repeat];
  const floored = Math.floor(repeat.every);
  const every = Number.isFinite(floored) && floored >= 1 ? floored : 1;
  return every === 1 ? repeatUnitLabels[repeat.unit] : `每 ${every} ${repeatUnitWords[repeat.unit]}重复`;
}

export function reminderLabel(reminder: Reminder | null | undefined): string | null {
  if (!reminder) return null;
  switch (reminder.rule) {
    case 'onDue':
      return '到点提醒';
    case 'daysBefore':
      return reminder.days === 1 ? '提前一天提醒' : `提前 ${reminder.days} 天提醒`;
    case 'minutesBefore': {
      const { minutes } = reminder;
      return minutes >= 60 && minutes % 60 === 0 ? `提前 ${minutes / 60} 小时提醒` : `提前 ${minutes} 分钟提醒`;
    }
  }
}

const firstLetter = (word: string) => (Array.from(word)[0] ?? '').toUpperCase();

/** "AL" for "ada lovelace"; "?" for a blank name. */
export function initials(name: string): string {
  const words = name.trim().split(/\s+/).filter((w) => w !== '');
  if (words.length === 0) return '?';
  const first = firstLetter(words[0] ?? '');
  return words.length === 1 ? first : first + firstLetter(words[words.length - 1] ?? '');
}

export type AttachmentIconKind = 'image' | 'video' | 'spreadsheet' | 'text' | 'file';

/** Which icon an attached file shows, by its MIME type. */
export function attachmentIconKind(mime: string): AttachmentIconKind {
  const type = mime.toLowerCase();
  if (type.startsWith('image/')) return 'image';
  if (type.startsWith('video/')) return 'video';
  if (type.includes('spreadsheet') || type.includes('excel') || type === 'text/csv') return 'spreadsheet';
  if (type === 'application/pdf' || type.startsWith('text/')) return 'text';
  return 'file';
}
