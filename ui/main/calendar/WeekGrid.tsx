// The week view: a header of day buttons, the all-day row and the hours of
// the seven days from the Sunday on or before the anchor.

import { useMemo } from 'react';
import { dayOfMonth, parseDateKey, startOfWeek, weekdayShortNames, weekKeys } from '../data/dates';
import type { GesturePreview } from './calendarPreview';
import type { CalendarItem } from './calendarTypes';
import { AllDayRow } from './AllDayRow';
import type { ItemMarks } from './ItemViews';
import { TimeGrid } from './TimeGrid';

export interface GridProps {
  anchor: Date;
  items: readonly CalendarItem[];
  todayKey: string;
  nowMinutes: number;
  marks: ItemMarks;
  preview: GesturePreview | null;
  onOpenDay: (key: string) => void;
}

/** The all-day items over some days, and the timed ones that start on them. */
export function splitForDays(items: readonly CalendarItem[], days: string[]) {
  const first = days[0]!;
  const last = days[days.length - 1]!;
  const allDay: CalendarItem[] = [];
  const timed: CalendarItem[] = [];
  for (const item of items) {
    if (item.startKey > last || item.endKey < first) continue;
    if (item.allDay) allDay.push(item);
    else if (days.includes(item.startKey)) timed.push(item);
  }
  return { allDay, timed };
}

export function WeekGrid({ anchor, items, todayKey, nowMinutes, marks, preview, onOpenDay }: GridProps) {
  const startKey = weekKeys(startOfWeek(anchor))[0]!;
  const days = useMemo(() => weekKeys(parseDateKey(startKey)), [startKey]);
  const { allDay, timed } = useMemo(() => splitForDays(items, days), [items, days]);
  return (
    <div className="week-view">
      <div className="week-days">
        <div className="week-days-gutter" />
        {days.map((day, i) => (
          <button
            key={day}
            type="button"
            className={day === todayKey ? 'week-day today' : 'week-day'}
            aria-current={day === todayKey ? 'date' : undefined}
            onClick={() => onOpenDay(day)}
          >
            <span className="week-day-name">{weekdayShortNames[i]}</span> <span className="week-day-number">{dayOfMonth(day)}</span>
          </button>
        ))}
      </div>
      <AllDayRow days={days} items={allDay} marks={marks} preview={preview} />
      <TimeGrid days={days} items={timed} marks={marks} preview={preview} todayKey={todayKey} nowMinutes={nowMinutes} />
    </div>
  );
}
