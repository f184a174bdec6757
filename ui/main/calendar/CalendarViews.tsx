// The calendar view that is shown: the months scrolling, a week, a day or a
// year, each with today, the current time, the marks and the gesture's preview.

import { useEffect, useState } from 'react';
import { minutesOfDay, nowStamp, todayKey as currentDayKey } from '../dates';
import { nowRefreshMs } from './calendarConstants';
import type { GesturePreview } from './calendarPreview';
import type { CalendarItem, CalendarView } from './calendarTypes';
import { DayGrid } from './DayGrid';
import type { ItemMarks } from './ItemViews';
import { MonthScroller } from './MonthScroller';
import { WeekGrid } from './WeekGrid';
import { YearGrid } from './YearGrid';

function useNowMinutes(): number {
  const [now, setNow] = useState(() => minutesOfDay(nowStamp()));
  useEffect(() => {
    const timer = setInterval(() => setNow(minutesOfDay(nowStamp())), nowRefreshMs);
    return () => clearInterval(timer);
  }, []);
  return now;
}

export interface CalendarViewsProps {
  view: CalendarView;
  anchor: Date;
  items: readonly CalendarItem[];
  marks: ItemMarks;
  /** The selected item, which the day view shows beside its hours. */
  selectedItem: CalendarItem | null;
  preview: GesturePreview | null;
  onOpenDay(key: string): void;
  onOpenMonth(first: Date): void;
  onMonthInView(first: Date): void;
}

export function CalendarViews({ view, anchor, items, marks, selectedItem, preview, onOpenDay, onOpenMonth, onMonthInView }: CalendarViewsProps) {
  const nowMinutes = useNowMinutes();
  const todayKey = currentDayKey();
  const gridProps = { anchor, items, todayKey, nowMinutes, marks, preview, onOpenDay };

  return (
    <>
      {view === 'month' && (
        <MonthScroller
          anchor={anchor}
          items={items}
          todayKey={todayKey}
          marks={marks}
          preview={preview}
          onMonthInView={onMonthInView}
          onOpenDay={onOpenDay}
        />
      )}
      {view === 'week' && <WeekGrid {...gridProps} />}
      {view === 'day' && <DayGrid {...gridProps} selected={selectedItem} />}
      {view === 'year' && <YearGrid anchor={anchor} todayKey={todayKey} onOpenMonth={onOpenMonth} onOpenDay={onOpenDay} />}
    </>
  );
}
