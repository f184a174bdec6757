// The all-day row of the week and day views: bars and reminder chips in
// lanes over one cell per day.

import { memo, useMemo, type CSSProperties } from 'react';
import { allDayLanePx, allDayMostLanes, allDaySlotPx, allDayTopPx, newEventTitle } from './calendarConstants';
import { shownTitle } from './calendarItems';
import { previewTouches, type GesturePreview } from './calendarPreview';
import type { CalendarItem } from './calendarTypes';
import { RowItem, type ItemMarks } from './ItemViews';
import { lanesUsed, monthLanes } from './monthLanes';

interface AllDayRowProps {
  days: string[];
  /** The all-day items and marks of these days. */
  items: CalendarItem[];
  marks: ItemMarks;
  preview: GesturePreview | null;
}

const slotStyle = (days: number, row: number, columnStart: number, columnSpan: number): CSSProperties => ({
  top: allDayTopPx + row * allDayLanePx,
  height: allDaySlotPx,
  left: `calc(${(columnStart / days) * 100}% + 2px)`,
  width: `calc(${(columnSpan / days) * 100}% - 4px)`,
});

export const AllDayRow = memo(function AllDayRow({ days, items, marks, preview }: AllDayRowProps) {
  const layout = useMemo(
    () => monthLanes(items.map((i) => ({ id: i.ref.id, startKey: i.startKey, endKey: i.endKey })), days, allDayMostLanes),
    [items, days],
  );
  const byId = useMemo(() => new Map(items.map((i) => [i.ref.id, i])), [items]);
  const shownPreview = previewTouches(preview, days[0]!, days[days.length - 1]!) ? preview : null;
  const previewRow = shownPreview && (shownPreview.kind === 'span' || (shownPreview.kind === 'move' && shownPreview.drop.kind === 'day'));
  const height = Math.max(1, lanesUsed(layout)) * allDayLanePx + 4;

  return (
    <div className="all-day-row" style={{ height }}>
      <div className="all-day-gutter">all-day</div>
      <div className="all-day-track">
        {days.map((day) => (
          <div key={day} className="all-day-cell" data-day-key={day} data-all-day="" />
        ))}
        {layout.placements.map((p) => {
          const item = byId.get(p.id)!;
          return (
            <RowItem
              key={p.id}
              item={item}
              marks={marks}
              style={slotStyle(days.length, p.row, p.columnStart, p.columnSpan)}
              continuesBefore={item.startKey < days[0]!}
              continuesAfter={item.endKey > days[days.length - 1]!}
            />
          );
        })}
        {previewRow && (() => {
          const from = Math.max(0, days.findIndex((d) => d >= shownPreview.startKey));
          let to = days.length - 1;
          while (to > 0 && days[to]! > shownPreview.endKey) to--;
          const title = shownPreview.kind === 'span' ? newEventTitle : shownTitle(shownPreview.item);
          const color = shownPreview.kind === 'span' ? 'blue' : shownPreview.item.color;
          return (
            <div className={`calendar-bar preview color-${color}`} style={slotStyle(days.length, 0, from, to - from + 1)}>
              <span className="bar-title">{title}</span>
            </div>
          );
        })()}
      </div>
    </div>
  );
});
