// The month view: weekday headings over a scrolling window of week rows.
// The title follows the scroll, and the window grows near either edge.

import { memo, useEffect, useLayoutEffect, useMemo, useRef, useState, type CSSProperties } from 'react';
import { addDays, clockLabel, dateKey, dayOfMonth, dayTitle, monthNames, parseDateKey, weekdayShortNames } from '../data/dates';
import { monthFirstLanePx, monthLanePx, monthSlotPx, newEventTitle } from './calendarConstants';
import {
  growAtBottom,
  growAtTop,
  initialMonthWindow,
  monthAtScroll,
  monthLanesThatFit,
  monthRowHeight,
  monthWeekOffset,
  needsNewWindow,
  type MonthWindow,
} from './calendarNav';
import { previewTouches, type GesturePreview } from './calendarPreview';
import type { CalendarItem } from './calendarTypes';
import { RowItem, type ItemMarks } from './ItemViews';
import { monthRowLayout, type MonthRowLayout } from './monthLanes';
import { shownTitle } from './calendarItems';

interface MonthScrollerProps {
  anchor: Date;
  items: readonly CalendarItem[];
  todayKey: string;
  marks: ItemMarks;
  preview: GesturePreview | null;
  /** The scroll has brought another month to the view. */
  onMonthInView: (first: Date) => void;
  onOpenDay: (key: string) => void;
}

// What the month view last worked out, kept while the items stay the same
// list, so switching back to the month redraws without laying out again.
const weeksMade = new WeakMap<readonly CalendarItem[], { firstKey: string; weeks: number; byWeek: CalendarItem[][] }>();
const rowsLaidOut = new WeakMap<readonly CalendarItem[], { lanes: number; layout: MonthRowLayout }>();

function weeksOf(items: readonly CalendarItem[], rowDays: readonly string[][]): CalendarItem[][] {
  const firstKey = rowDays[0]?.[0] ?? '';
  const made = weeksMade.get(items);
  if (made && made.firstKey === firstKey && made.weeks === rowDays.length) return made.byWeek;
  const byWeek = itemsByWeek(items, rowDays);
  weeksMade.set(items, { firstKey, weeks: rowDays.length, byWeek });
  return byWeek;
}

/** Items by the week rows they touch, given the rows' days. */
function itemsByWeek(items: readonly CalendarItem[], rowDays: readonly string[][]): CalendarItem[][] {
  const keys = rowDays.flat();
  const index = new Map(keys.map((k, i) => [k, i]));
  const first = keys[0]!;
  const last = keys[keys.length - 1]!;
  const weeks = rowDays.map(() => [] as CalendarItem[]);
  for (const item of items) {
    if (item.startKey > last || item.endKey < first) continue;
    const from = item.startKey < first ? 0 : index.get(item.startKey)!;
    const to = item.endKey > last ? keys.length - 1 : index.get(item.endKey)!;
    for (let w = Math.floor(from / 7); w <= Math.floor(to / 7); w++) weeks[w]!.push(item);
  }
  return weeks;
}

/** Rows drawn beyond the visible ones on either side; the rest stand as empty spacers. */
const overscanRows = 3;

/** The rows drawn for a scroll position and view height. */
function rowsInView(scrollTop: number, viewHeight: number, rowHeight: number): { first: number; last: number } {
  return {
    first: Math.max(0, Math.floor(scrollTop / rowHeight) - overscanRows),
    last: Math.ceil((scrollTop + viewHeight) / rowHeight) + overscanRows,
  };
}

// The scroller's last measured height, so a view that mounts again starts
// with the right row height instead of drawing every row twice.
let lastScrollerHeight = 0;

export function MonthScroller({ anchor, items, todayKey, marks, preview, onMonthInView, onOpenDay }: MonthScrollerProps) {
  const scroller = useRef<HTMLDivElement>(null);
  const [window, setWindow] = useState<MonthWindow>(() => initialMonthWindow(anchor));
  const [rowHeight, setRowHeight] = useState(() => monthRowHeight(lastScrollerHeight));
  // The rows the first scroll position will show, so the first render draws
  // them rather than a column of spacers that a second render then fills.
  const [shownRows, setShownRows] = useState<{ first: number; last: number }>(() =>
    rowsInView(monthWeekOffset(window, anchor) * rowHeight, lastScrollerHeight || globalThis.innerHeight, rowHeight),
  );
  const pendingScroll = useRef<number | null>(null);
  const grown = useRef(false);
  const monthFromScroll = useRef<string | null>(null);
  const frame = useRef<number | null>(null);
  const anchorMonthKey = dateKey(anchor).slice(0, 7);

  useLayoutEffect(() => {
    const el = scroller.current;
    if (!el) return;
    const measure = () => {
      lastScrollerHeight = el.clientHeight;
      setRowHeight(monthRowHeight(el.clientHeight));
    };
    measure();
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(measure);
    observer.observe(el);
    return () => observer.disconnect();
  }, []);

  // A month chosen by the header (not by scrolling) is brought to the top.
  useLayoutEffect(() => {
    // The scroll itself brought this month in: the view is already there.
    const fromScroll = monthFromScroll.current === anchorMonthKey;
    monthFromScroll.current = null;
    if (fromScroll) return;
    const el = scroller.current;
    const offset = monthWeekOffset(window, anchor);
    if (needsNewWindow(window, offset)) {
      const fresh = initialMonthWindow(anchor);
      pendingScroll.current = monthWeekOffset(fresh, anchor) * rowHeight;
      setWindow(fresh);
    } else if (el) {
      el.scrollTop = offset * rowHeight;
    }
    // The window is read, not followed: only the anchor's month and the row height move the view.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [anchorMonthKey, rowHeight]);

  // Runs after every render: a new window, a scroll or a resize each move
  // the rows in view, and the comparison below ends the chain of updates.
  // eslint-disable-next-line react-hooks/exhaustive-deps
  useLayoutEffect(() => {
    const el = scroller.current;
    if (el && pendingScroll.current !== null) {
      el.scrollTop = pendingScroll.current;
      pendingScroll.current = null;
    }
    grown.current = false;
    if (!el) return;
    const { first, last } = rowsInView(el.scrollTop, el.clientHeight, rowHeight);
    if (first !== shownRows.first || last !== shownRows.last) setShownRows({ first, last });
  });

  useEffect(() => () => {
    if (frame.current !== null) cancelAnimationFrame(frame.current);
  }, []);

  const onScroll = () => {
    if (frame.current !== null) return;
    frame.current = requestAnimationFrame(() => {
      frame.current = null;
      const el = scroller.current;
      if (!el) return;
      const { first, last } = rowsInView(el.scrollTop, el.clientHeight, rowHeight);
      setShownRows((rows) => (rows.first === first && rows.last === last ? rows : { first, last }));
      const shown = monthAtScroll(window, el.scrollTop, el.clientHeight, rowHeight);
      const shownKey = dateKey(shown).slice(0, 7);
      if (shownKey !== anchorMonthKey) {
        monthFromScroll.current = shownKey;
        onMonthInView(shown);
      }
      if (grown.current) return;
      const growth =
        el.scrollTop < 2 * rowHeight
          ? growAtTop(window)
          : el.scrollTop + el.clientHeight > (window.weeks - 2) * rowHeight
            ? growAtBottom(window)
            : null;
      if (growth) {
        grown.current = true;
        pendingScroll.current = el.scrollTop + growth.scrollRows * rowHeight;
        setWindow(growth.window);
      }
    });
  };

  const rowDays = useMemo(() => {
    const start = parseDateKey(window.startKey);
    return Array.from({ length: window.weeks }, (_, w) => Array.from({ length: 7 }, (_, i) => dateKey(addDays(start, w * 7 + i))));
  }, [window]);
  const weeks = useMemo(() => weeksOf(items, rowDays), [items, rowDays]);
  const lanes = monthLanesThatFit(rowHeight);

  return (
    <div className="month-view">
      <div className="month-headings" aria-hidden="true">
        {weekdayShortNames.map((name) => (
          <span key={name}>{name}</span>
        ))}
      </div>
      <div className="month-scroller" ref={scroller} onScroll={onScroll}>
        {weeks.map((weekItems, w) => {
          const days = rowDays[w]!;
          if (w < shownRows.first || w > shownRows.last) {
            return <div key={days[0]} className="month-row-spacer" style={{ height: rowHeight }} />;
          }
          return (
            <MonthRow
              key={days[0]}
              days={days}
              items={weekItems}
              rowHeight={rowHeight}
              lanes={lanes}
              monthKey={anchorMonthKey}
              todayKey={todayKey}
              selectedKey={weekItems.some((i) => i.ref.id === marks.selectedKey) ? marks.selectedKey : null}
              dimKey={weekItems.some((i) => i.ref.id === marks.dimKey) ? marks.dimKey : null}
              preview={previewTouches(preview, days[0]!, days[6]!) ? preview : null}
              onOpenDay={onOpenDay}
            />
          );
        })}
      </div>
    </div>
  );
}

interface MonthRowProps {
  days: string[];
  items: CalendarItem[];
  rowHeight: number;
  lanes: number;
  /** YYYY-MM of the month shown. */
  monthKey: string;
  todayKey: string;
  selectedKey: string | null;
  dimKey: string | null;
  preview: GesturePreview | null;
  onOpenDay: (key: string) => void;
}

const laneStyle = (row: number, columnStart: number, columnSpan: number): CSSProperties => ({
  top: monthFirstLanePx + row * monthLanePx,
  height: monthSlotPx,
  left: `calc(${(columnStart / 7) * 100}% + 2px)`,
  width: `calc(${(columnSpan / 7) * 100}% - 4px)`,
});

function clip(days: string[], startKey: string, endKey: string) {
  const from = Math.max(0, days.findIndex((d) => d >= startKey));
  let to = days.length - 1;
  while (to > 0 && days[to]! > endKey) to--;
  return { columnStart: from, columnSpan: to - from + 1 };
}

const MonthRow = memo(function MonthRow({
  days,
  items,
  rowHeight,
  lanes,
  monthKey,
  todayKey,
  selectedKey,
  dimKey,
  preview,
  onOpenDay,
}: MonthRowProps) {
  const layout = useMemo(() => {
    // A week's list belongs to one row of days, so the lanes are all that can differ.
    const made = rowsLaidOut.get(items);
    if (made && made.lanes === lanes) return made.layout;
    const laidOut = monthRowLayout(items.map((i) => ({ id: i.ref.id, startKey: i.startKey, endKey: i.endKey })), days, lanes);
    rowsLaidOut.set(items, { lanes, layout: laidOut });
    return laidOut;
  }, [items, days, lanes]);
  const byId = useMemo(() => new Map(items.map((i) => [i.ref.id, i])), [items]);
  const marks = { selectedKey, dimKey };
  const firstOfMonth = days.find((d) => dayOfMonth(d) === 1);

  return (
    <div className="month-row" style={{ height: rowHeight }}>
      {firstOfMonth && (
        <div className="month-row-label" style={{ left: `calc(${(days.indexOf(firstOfMonth) / 7) * 100}% + 4px)` }}>
          <MonthRowLabel firstOfMonth={firstOfMonth} />
        </div>
      )}
      {days.map((day) => {
        const classes = ['month-cell', day.startsWith(monthKey) ? '' : 'other-month', day === todayKey ? 'today' : '']
          .filter(Boolean)
          .join(' ');
        return (
          <div key={day} className={classes} data-day-key={day}>
            <button type="button" className="month-date" onClick={() => onOpenDay(day)} aria-label={dayTitle(day)}>
              {dayOfMonth(day)}
            </button>
          </div>
        );
      })}
      {layout.placements.map((p) => {
        const item = byId.get(p.id)!;
        return (
          <RowItem
            key={p.id}
            item={item}
            marks={marks}
            style={laneStyle(p.row, p.columnStart, p.columnSpan)}
            continuesBefore={item.startKey < days[0]!}
            continuesAfter={item.endKey > days[6]!}
          />
        );
      })}
      {layout.moreLane !== null &&
        layout.hidden.map((n, d) =>
          n > 0 ? (
            <button
              key={`more-${d}`}
              type="button"
              className="month-more"
              style={laneStyle(layout.moreLane!, d, 1)}
              onClick={() => onOpenDay(days[d]!)}
            >
              {`+${n} more`}
            </button>
          ) : null,
        )}
      {preview && <RowPreview preview={preview} days={days} />}
    </div>
  );
});

function RowPreview({ preview, days }: { preview: GesturePreview; days: string[] }) {
  if (preview.kind === 'range') return null;
  const { columnStart, columnSpan } = clip(days, preview.startKey, preview.endKey);
  const style = laneStyle(0, columnStart, columnSpan);
  if (preview.kind === 'span') {
    return (
      <div className="calendar-bar preview color-blue" style={style}>
        <span className="bar-title">{newEventTitle}</span>
      </div>
    );
  }
  const { item, drop } = preview;
  if (drop.kind === 'time') {
    return (
      <div className={`calendar-chip timed-chip preview color-${item.color}`} style={style}>
        <span className="chip-dot" aria-hidden="true" />
        <span className="chip-title">{shownTitle(item)}</span>
        <span className="chip-time">{clockLabel(drop.startMinutes)}</span>
      </div>
    );
  }
  return (
    <div className={`calendar-bar preview color-${item.color}`} style={style}>
      <span className="bar-title">{shownTitle(item)}</span>
    </div>
  );
}

/**
 * The month's name and year. A row too narrow for the whole name shows its
 * first three letters instead of a name cut short, which would read like a
 * date ("December 2…").
 */
function MonthRowLabel({ firstOfMonth }: { firstOfMonth: string }) {
  const name = monthNames[parseDateKey(firstOfMonth).getMonth()]!;
  const year = firstOfMonth.slice(0, 4);
  return (
    <>
      <span className="month-row-label-full">
        {name} {year}
      </span>
      <span className="month-row-label-short">
        {name.slice(0, 3)} {year}
      </span>
    </>
  );
}
