// Side-by-side columns for the timed items of one day: overlapping items
// form a cluster, and each takes the first column free at its start.

import { shortestLaidOutMinutes } from './calendarConstants';

export interface TimeInterval {
  id: string;
  startMinutes: number;
  endMinutes: number;
}

export interface TimeColumn {
  id: string;
  columnIndex: number;
  columnCount: number;
}

/** The end an item is laid out with: never shorter than 15 minutes. */
export const laidOutEnd = (i: TimeInterval): number => Math.max(i.endMinutes, i.startMinutes + shortestLaidOutMinutes);

export function timeColumns(intervals: readonly TimeInterval[]): TimeColumn[] {
  const sorted = intervals
    .map((i) => ({ id: i.id, start: i.startMinutes, end: laidOutEnd(i) }))
    .sort((a, b) => a.start - b.start || b.end - a.end || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));

  const out: TimeColumn[] = [];
  let cluster: TimeColumn[] = [];
  let columnEnds: number[] = [];
  let latestEnd = -Infinity;
  const close = () => {
    for (const c of cluster) c.columnCount = columnEnds.length;
    cluster = [];
    columnEnds = [];
  };
  for (const item of sorted) {
    if (item.start >= latestEnd) close();
    let column = columnEnds.findIndex((end) => end <= item.start);
    if (column < 0) {
      column = columnEnds.length;
      columnEnds.push(item.end);
    } else {
      columnEnds[column] = item.end;
    }
    latestEnd = cluster.length === 0 ? item.end : Math.max(latestEnd, item.end);
    const placed = { id: item.id, columnIndex: column, columnCount: 1 };
    cluster.push(placed);
    out.push(placed);
  }
  close();
  return out;
}
