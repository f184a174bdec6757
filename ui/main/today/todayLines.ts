// Today's time groups laid out as one list of lines: the now marker, each
// group's heading (its time pill) and the group's rows, so that one windowed
// list can draw them all, keyed and sized line by line.

import type { RecordEntry } from '../data/records';
import { rowKey } from '../parts/recordList/RecordList';
import { foldedRowHeight } from '../parts/recordList/useWindowedRows';
import type { TodayTimeGroup } from './groupTodayByTime';

export type TodayLine =
  | { kind: 'marker'; key: string; afterGroup: boolean }
  | { kind: 'heading'; key: string; group: number; afterGroup: boolean }
  | { kind: 'row'; key: string; group: number; entry: RecordEntry };

/**
 * The lines of `groups` with the now marker before the group at `marker`
 * (after the last when it equals the group count; none when null). A
 * heading or marker `afterGroup` stands below another group's rows and
 * keeps the gap between groups above itself; a heading right below the
 * marker leaves the gap to it.
 */
export function todayLines(groups: readonly TodayTimeGroup[], marker: number | null): TodayLine[] {
  const lines: TodayLine[] = [];
  groups.forEach((group, g) => {
    if (marker === g) lines.push({ kind: 'marker', key: 'now', afterGroup: g > 0 });
    lines.push({ kind: 'heading', key: `time:${group.time}`, group: g, afterGroup: g > 0 && marker !== g });
    for (const { entry } of group.rows) {
      lines.push({ kind: 'row', key: rowKey(entry), group: g, entry });
    }
  });
  if (marker !== null && marker === groups.length && groups.length > 0) lines.push({ kind: 'marker', key: 'now', afterGroup: true });
  return lines;
}

/** The gap above a group that follows another; the time pill stands this far below its heading's top. */
export const groupGap = 14;
/** The marker's height with its margins: a pill of 11 px text and the space around it. */
export const markerHeight = 34;
/** A line's height until it has been drawn and measured. */
export function lineEstimate(line: TodayLine | undefined): number {
  if (!line || line.kind === 'row') return foldedRowHeight;
  if (line.kind === 'heading') return line.afterGroup ? groupGap : 0;
  return markerHeight + (line.afterGroup ? groupGap - 6 : 0);
}
