// How one calendar item is drawn: a bar across days, a reminder chip, a
// timed chip in a month row, or a block in an hour column.

import type { CSSProperties } from 'react';
import { FocusFlash } from '../parts/agent';
import { clockLabel } from '../data/dates';
import { smallestBlockPx, timeRangeShownPx, twoTimeLinesPx } from './calendarConstants';
import { endClockLabel, shownTitle } from './calendarItems';
import type { CalendarItem } from './calendarTypes';
import { minutesToPx } from './dragRules';
import { laidOutEnd } from './timeColumns';

export interface ItemMarks {
  selectedKey: string | null;
  dimKey: string | null;
}

function classesOf(base: string, item: CalendarItem, marks: ItemMarks, extra: string[] = []): string {
  return [
    base,
    `color-${item.color}`,
    // The staged proposal's style, as the lists and the sidebar draw it.
    item.ghost ? 'touched-row-proposed' : '',
    marks.selectedKey === item.ref.id ? 'selected' : '',
    marks.dimKey === item.ref.id ? 'dimmed' : '',
    ...extra,
  ]
    .filter(Boolean)
    .join(' ');
}

const flash = (item: CalendarItem) => (item.flashSeq === null ? null : <FocusFlash key={item.flashSeq} seq={item.flashSeq} />);

/** A bar, a reminder chip or a timed chip in a row of days. */
export function RowItem({
  item,
  style,
  marks,
  continuesBefore,
  continuesAfter,
}: {
  item: CalendarItem;
  style: CSSProperties;
  marks: ItemMarks;
  continuesBefore: boolean;
  continuesAfter: boolean;
}) {
  if (item.ref.kind === 'reminder') {
    return (
      <div className={classesOf('calendar-chip reminder-chip', item, marks)} style={style} data-item-key={item.ref.id}>
        {flash(item)}
        <span className="chip-title">{shownTitle(item)}</span>
      </div>
    );
  }
  if (!item.allDay) {
    return (
      <div className={classesOf('calendar-chip timed-chip', item, marks)} style={style} data-item-key={item.ref.id}>
        {flash(item)}
        <span className="chip-dot" aria-hidden="true" />
        <span className="chip-title">{shownTitle(item)}</span>
        <span className="chip-time">{clockLabel(item.startMinutes ?? 0)}</span>
      </div>
    );
  }
  const extra = [continuesBefore ? 'continues-before' : '', continuesAfter ? 'continues-after' : ''];
  return (
    <div className={classesOf('calendar-bar', item, marks, extra)} style={style} data-item-key={item.ref.id}>
      {flash(item)}
      <span className="bar-title">{shownTitle(item)}</span>
    </div>
  );
}

/** The pixels a range takes in an hour column. */
export function blockBox(startMinutes: number, endMinutes: number): { top: number; height: number } {
  const end = laidOutEnd({ id: '', startMinutes, endMinutes });
  return { top: minutesToPx(startMinutes), height: Math.max(smallestBlockPx, minutesToPx(end - startMinutes)) };
}

/** A timed block in an hour column. */
export function TimeBlock({
  item,
  column,
  marks,
}: {
  item: CalendarItem;
  column: { index: number; count: number };
  marks: ItemMarks;
}) {
  const start = item.startMinutes ?? 0;
  const end = item.endMinutes ?? start;
  const { top, height } = blockBox(start, end);
  const style: CSSProperties = {
    top,
    height,
    left: `${(column.index / column.count) * 100}%`,
    width: `${100 / column.count}%`,
  };
  return (
    <div className={classesOf('calendar-block', item, marks)} style={style} data-item-key={item.ref.id}>
      {flash(item)}
      <span className="block-title">{shownTitle(item)}</span>
      {height >= timeRangeShownPx && <BlockTime start={start} end={end} twoLines={height >= twoTimeLinesPx} />}
    </div>
  );
}

/** A draft or a moved item's preview in an hour column. */
export function PreviewBlock({ title, startMinutes, endMinutes, color }: { title: string; startMinutes: number; endMinutes: number; color: string }) {
  const { top, height } = blockBox(startMinutes, endMinutes);
  const inline = height < timeRangeShownPx;
  return (
    <div className={`calendar-block preview color-${color}${inline ? ' inline' : ''}`} style={{ top, height, left: 0, width: '100%' }}>
      <span className="block-title">{title}</span>
      <BlockTime start={startMinutes} end={endMinutes} />
    </div>
  );
}

/**
 * A block's start and end. The end is its own piece, so that a block too
 * narrow for both shows the start alone rather than a clipped end; a block
 * tall enough shows the end on a line of its own instead.
 */
function BlockTime({ start, end, twoLines = false }: { start: number; end: number; twoLines?: boolean }) {
  return (
    <span className={twoLines ? 'block-time two-lines' : 'block-time'}>
      <span className="block-time-start">{clockLabel(start)}</span>
      <span className="block-time-end"> – {endClockLabel(end)}</span>
    </span>
  );
}
