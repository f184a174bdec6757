// The header's title and the steps of "Previous" and "Next", and the window
// of weeks the month view scrolls through.

import { addDays, addMonths, dateKey, daysBetween, monthNames, parseDateKey, startOfMonth, startOfWeek } from '../data/dates';
import {
  monthFirstLanePx,
  monthLanePx,
  monthRowMinPx,
  monthWindowGrowWeeks,
  monthWindowLeadDays,
  monthWindowMostWeeks,
  monthWindowWeeks,
} from './calendarConstants';
import type { CalendarView } from './calendarTypes';

export function calendarTitle(view: CalendarView, anchor: Date): string {
  const month = monthNames[anchor.getMonth()];
  switch (view) {
    case 'year':
      return String(anchor.getFullYear());
    case 'day':
      return `${month} ${anchor.getDate()}, ${anchor.getFullYear()}`;
    default:
      return `${month} ${anchor.getFullYear()}`;
  }
}

/** The anchor one step back (-1) or on (1) in a view. */
export function stepAnchor(view: CalendarView, anchor: Date, direction: 1 | -1): Date {
  switch (view) {
    case 'day':
      return addDays(anchor, direction);
    case 'week':
      return addDays(anchor, 7 * direction);
    case 'month':
      return addMonths(anchor, direction);
    case 'year':
      return addMonths(anchor, 12 * direction);
  }
}

export interface MonthWindow {
  /** The Sunday the first week row starts on. */
  startKey: string;
  weeks: number;
}

/** The first window: 40 weeks from 12 weeks before the week of the anchor month's 1st. */
export function initialMonthWindow(anchor: Date): MonthWindow {
  return { startKey: dateKey(addDays(startOfWeek(startOfMonth(anchor)), -monthWindowLeadDays)), weeks: monthWindowWeeks };
}

/** Weeks from the window's first week to the week holding the anchor month's 1st. */
export function monthWeekOffset(window: MonthWindow, anchor: Date): number {
  return daysBetween(parseDateKey(window.startKey), startOfWeek(startOfMonth(anchor))) / 7;
}

/** Whether the anchor month can be shown by scrolling the window, or needs a new one. */
export function needsNewWindow(window: MonthWindow, offset: number): boolean {
  return offset < 1 || offset > window.weeks - 6;
}

export interface WindowGrowth {
  window: MonthWindow;
  /** Rows to add to the scroll position (negative: move up) so the view stays still. */
  scrollRows: number;
}

function shiftStart(window: MonthWindow, weeks: number): string {
  return dateKey(addDays(parseDateKey(window.startKey), weeks * 7));
}

/** Eight weeks more at the top; the view stays where it was. */
export function growAtTop(window: MonthWindow): WindowGrowth {
  return {
    window: { startKey: shiftStart(window, -monthWindowGrowWeeks), weeks: Math.min(monthWindowMostWeeks, window.weeks + monthWindowGrowWeeks) },
    scrollRows: monthWindowGrowWeeks,
  };
}

/** Eight weeks more at the bottom; past the most weeks the top is dropped. */
export function growAtBottom(window: MonthWindow): WindowGrowth {
  const weeks = window.weeks + monthWindowGrowWeeks;
  const surplus = Math.max(0, weeks - monthWindowMostWeeks);
  return { window: { startKey: shiftStart(window, surplus), weeks: weeks - surplus }, scrollRows: surplus === 0 ? 0 : -surplus };
}

export const monthRowHeight = (scrollerHeight: number): number => Math.max(monthRowMinPx, Math.floor(scrollerHeight / 6));

export const monthLanesThatFit = (rowHeight: number): number =>
  Math.max(1, Math.floor((rowHeight - monthFirstLanePx) / monthLanePx));

/** The month a scroll position shows: that of the Thursday of the week at 45 % of the view. */
export function monthAtScroll(window: MonthWindow, scrollTop: number, viewHeight: number, rowHeight: number): Date {
  const week = Math.max(0, Math.min(window.weeks - 1, Math.floor((scrollTop + 0.45 * viewHeight) / rowHeight)));
  const thursday = addDays(parseDateKey(window.startKey), week * 7 + 3);
  return startOfMonth(thursday);
}
