// Date functions of the main window. Everything here is local wall-clock
// time; keys are YYYY-MM-DD, stamps YYYY-MM-DDTHH:MM. The week starts on
// Sunday. Day counting works on the calendar fields alone, so a
// daylight-saving change never turns a day into 23 or 25 hours.

export const minutesPerDay = 1440;

export const monthNames = [
  'January',
  'February',
  'March',
  'April',
  'May',
  'June',
  'July',
  'August',
  'September',
  'October',
  'November',
  'December',
] as const;

export const weekdayNames = [
  'Sunday',
  'Monday',
  'Tuesday',
  'Wednesday',
  'Thursday',
  'Friday',
  'Saturday',
] as const;

export const weekdayShortNames = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'] as const;

export const weekdayLetters = ['S', 'M', 'T', 'W', 'T', 'F', 'S'] as const;

const msPerDay = 86_400_000;

const pad2 = (n: number) => String(n).padStart(2, '0');
const pad4 = (n: number) => String(n).padStart(4, '0');

/** Local midnight of year, month (from 0) and day; the fields may overflow. */
function localMidnight(year: number, month: number, day: number): Date {
  const d = new Date(2000, 0, 1);
  // setFullYear keeps years below 100 as they are, unlike the constructor.
  d.setFullYear(year, month, day);
  d.setHours(0, 0, 0, 0);
  return d;
}

/** The day number of a date's calendar fields, free of any zone offset. */
function dayNumber(year: number, month: number, day: number): number {
  const d = new Date(0);
  d.setUTCFullYear(year, month, day);
  return Math.floor(d.getTime() / msPerDay);
}

const clampMinute = (minutes: number) => Math.min(minutesPerDay - 1, Math.max(0, Math.round(minutes)));

const hhmm = (minutes: number) => `${pad2(Math.floor(minutes / 60))}:${pad2(minutes % 60)}`;

export function nowDate(): Date {
  return new Date();
}

export function dateKey(date: Date): string {
  return `${pad4(date.getFullYear())}-${pad2(date.getMonth() + 1)}-${pad2(date.getDate())}`;
}

/** The `now` every write carries: local time to the minute, no zone. */
export function nowStamp(): string {
  const d = nowDate();
  return `${dateKey(d)}T${pad2(d.getHours())}:${pad2(d.getMinutes())}`;
}

export function todayKey(): string {
  return dateKey(nowDate());
}

export function yearOf(key: string): number {
  return Number(key.slice(0, 4));
}

/** Month of a key, counted from 0. */
export function monthIndex(key: string): number {
  return Number(key.slice(5, 7)) - 1;
}

export function dayOfMonth(key: string): number {
  return Number(key.slice(8, 10));
}

export function parseDateKey(key: string): Date {
  return localMidnight(yearOf(key), monthIndex(key), dayOfMonth(key));
}

export function startOfDay(date: Date): Date {
  return localMidnight(date.getFullYear(), date.getMonth(), date.getDate());
}

export function addDays(date: Date, n: number): Date {
  return localMidnight(date.getFullYear(), date.getMonth(), date.getDate() + n);
}

/** Midnight of the same day n months later, held to the last day of a shorter month. */
export function addMonths(date: Date, n: number): Date {
  const first = localMidnight(date.getFullYear(), date.getMonth() + n, 1);
  const lastDay = localMidnight(first.getFullYear(), first.getMonth() + 1, 0).getDate();
  return localMidnight(first.getFullYear(), first.getMonth(), Math.min(date.getDate(), lastDay));
}

/** Whole calendar days from a to b (negative when b is earlier). */
export function daysBetween(a: Date, b: Date): number {
  return (
    dayNumber(b.getFullYear(), b.getMonth(), b.getDate()) -
    dayNumber(a.getFullYear(), a.getMonth(), a.getDate())
  );
}

export function startOfWeek(date: Date): Date {
  return addDays(date, -date.getDay());
}

export function startOfMonth(date: Date): Date {
  return localMidnight(date.getFullYear(), date.getMonth(), 1);
}

/** The seven date keys from the given date on. */
export function weekKeys(date: Date): string[] {
  return Array.from({ length: 7 }, (_, i) => dateKey(addDays(date, i)));
}

export function sameMonth(a: string, b: string): boolean {
  return a.slice(0, 7) === b.slice(0, 7);
}

export function datePart(stamp: string): string {
  return stamp.slice(0, 10);
}

/** Minutes since midnight of a stamp; a bare date gives 0. */
export function minutesOfDay(stamp: string): number {
  if (stamp.length < 16) return 0;
  return Number(stamp.slice(11, 13)) * 60 + Number(stamp.slice(14, 16));
}

/** The stamp of a day at a minute of it, held within the day. */
export function stampAt(key: string, minutes: number): string {
  return `${key}T${hhmm(clampMinute(minutes))}`;
}

/** HH:MM of a minute count; hours wrap at 24. */
export function clockLabel(minutes: number): string {
  const m = Math.max(0, Math.round(minutes));
  return `${pad2(Math.floor(m / 60) % 24)}:${pad2(m % 60)}`;
}

export function longDateLabel(date: Date): string {
  return `${monthNames[date.getMonth()]} ${date.getDate()}, ${date.getFullYear()}`;
}

export function dayTitle(key: string): string {
  const date = parseDateKey(key);
  return `${weekdayNames[date.getDay()]}, ${longDateLabel(date)}`;
}

