// The hours of one or more days: hour labels, a column per day with its
// timed blocks side by side, and the current-time line when today is shown.

import { memo, useLayoutEffect, useMemo, useRef } from 'react';
import { clockLabel } from '../data/dates';
import { firstHourInView, gridHeight, hourHeight, newEventTitle } from './calendarConstants';
import { shownTitle } from './calendarItems';
import type { GesturePreview } from './calendarPreview';
import type { CalendarItem } from './calendarTypes';
import { minutesToPx } from './dragRules';
import { PreviewBlock, TimeBlock, type ItemMarks } from './ItemViews';
import { timeColumns } from './timeColumns';

interface TimeGridProps {
  days: string[];
  /** Timed items, each in the column of the day it starts. */
  items: CalendarItem[];
  marks: ItemMarks;
  preview: GesturePreview | null;
  todayKey: string;
  nowMinutes: number;
}

const hours = Array.from({ length: 23 }, (_, i) => i + 1);

export function TimeGrid({ days, items, marks, preview, todayKey, nowMinutes }: TimeGridProps) {
  const scroller = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    if (scroller.current) scroller.current.scrollTop = firstHourInView * hourHeight;
  }, []);
  const byDay = useMemo(() => {
    const map = new Map<string, CalendarItem[]>(days.map((d) => [d, []]));
    for (const item of items) map.get(item.startKey)?.push(item);
    return map;
  }, [days, items]);
  const showsToday = days.includes(todayKey);

  return (
    <div className="time-grid-scroller" ref={scroller}>
      <div className="time-grid" style={{ height: gridHeight, ['--hour-height' as string]: `${hourHeight}px` }}>
        <div className="time-gutter">
          {hours.map((h) => (
            <span key={h} className="hour-label" style={{ top: h * hourHeight }}>
              {clockLabel(h * 60)}
            </span>
          ))}
          {showsToday && (
            <span className="now-pill" style={{ top: minutesToPx(nowMinutes) }}>
              {clockLabel(nowMinutes)}
            </span>
          )}
        </div>
        <div className="time-columns">
          {hours.map((h) => (
            <div key={h} className="hour-line" style={{ top: h * hourHeight }} />
          ))}
          {days.map((day) => (
            <HourColumn
              key={day}
              day={day}
              items={byDay.get(day) ?? []}
              selectedKey={marks.selectedKey}
              dimKey={marks.dimKey}
              preview={preview}
            />
          ))}
          {showsToday && (
            <div className="now-line" style={{ top: minutesToPx(nowMinutes) }} role="img" aria-label={`Current time ${clockLabel(nowMinutes)}`} />
          )}
        </div>
      </div>
    </div>
  );
}

interface HourColumnProps {
  day: string;
  items: CalendarItem[];
  selectedKey: string | null;
  dimKey: string | null;
  preview: GesturePreview | null;
}

const HourColumn = memo(
  function HourColumn({ day, items, selectedKey, dimKey, preview }: HourColumnProps) {
    const columns = useMemo(() => {
      const placed = timeColumns(items.map((i) => ({ id: i.ref.id, startMinutes: i.startMinutes ?? 0, endMinutes: i.endMinutes ?? 0 })));
      return new Map(placed.map((c) => [c.id, { index: c.columnIndex, count: c.columnCount }]));
    }, [items]);
    const marks = { selectedKey, dimKey };
    return (
      <div className="hour-column" data-day-key={day} data-hour-column="">
        {items.map((item) => (
          <TimeBlock key={item.ref.id} item={item} column={columns.get(item.ref.id)!} marks={marks} />
        ))}
        {preview?.kind === 'range' && preview.dayKey === day && (
          <PreviewBlock title={newEventTitle} startMinutes={preview.startMinutes} endMinutes={preview.endMinutes} color="blue" />
        )}
        {preview?.kind === 'move' && preview.drop.kind === 'time' && preview.drop.dayKey === day && (
          <PreviewBlock
            title={shownTitle(preview.item)}
            startMinutes={preview.drop.startMinutes}
            endMinutes={preview.drop.endMinutes}
            color={preview.item.color}
          />
        )}
      </div>
    );
  },
  // A preview elsewhere does not draw this column again.
  (a, b) =>
    a.day === b.day &&
    a.items === b.items &&
    a.selectedKey === b.selectedKey &&
    a.dimKey === b.dimKey &&
    columnPreview(a.preview, a.day) === columnPreview(b.preview, b.day),
);

function columnPreview(preview: GesturePreview | null, day: string): GesturePreview | null {
  if (preview?.kind === 'range' && preview.dayKey === day) return preview;
  if (preview?.kind === 'move' && preview.drop.kind === 'time' && preview.drop.dayKey === day) return preview;
  return null;
}
