// The day view: the anchor day's all-day row and hours, beside a small month
// and the selected item's detail.

import { useMemo } from 'react';
import { clockLabel, dateKey, longDateLabel, weekdayNames } from '../data/dates';
import { AllDayRow } from './AllDayRow';
import { endClockLabel } from './calendarItems';
import type { CalendarItem } from './calendarTypes';
import { MiniMonth } from './MiniMonth';
import { TimeGrid } from './TimeGrid';
import { splitForDays, type GridProps } from './WeekGrid';

interface DayGridProps extends GridProps {
  selected: CalendarItem | null;
}

/** The time an item's detail shows. */
export function detailTime(item: CalendarItem): string {
  if (item.startMinutes === null) return 'All day';
  if (item.endMinutes === null || item.endMinutes === item.startMinutes) return clockLabel(item.startMinutes);
  return `${clockLabel(item.startMinutes)} – ${endClockLabel(item.endMinutes)}`;
}

export function DayGrid({ anchor, items, todayKey, nowMinutes, marks, preview, onOpenDay, selected }: DayGridProps) {
  const key = dateKey(anchor);
  const days = useMemo(() => [key], [key]);
  const { allDay, timed } = useMemo(() => splitForDays(items, days), [items, days]);
  return (
    <div className="day-view">
      <div className="day-main">
        <div className="day-heading">{weekdayNames[anchor.getDay()]}</div>
        <AllDayRow days={days} items={allDay} marks={marks} preview={preview} />
        <TimeGrid days={days} items={timed} marks={marks} preview={preview} todayKey={todayKey} nowMinutes={nowMinutes} />
      </div>
      <aside className="day-aside">
        <MiniMonth month={anchor} todayKey={todayKey} selectedKey={key} onSelectDay={onOpenDay} />
        <div className="day-detail">
          {selected ? (
            <>
              <h2 className="day-detail-title">{selected.title === '' ? 'New Event' : selected.title}</h2>
              <p className="day-detail-date">{longDateLabel(anchor)}</p>
              <p className="day-detail-time">{detailTime(selected)}</p>
            </>
          ) : (
            <p className="day-detail-empty">No Event Selected</p>
          )}
        </div>
      </aside>
    </div>
  );
}
