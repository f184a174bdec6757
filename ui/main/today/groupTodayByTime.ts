// Today's entries in groups by their time of day, and where "now" falls
// between them.

import { timeLabel } from '../cards/labels';
import type { TodayEntry } from './buildTodayList';

export const unscheduledLabel = 'Unscheduled';

export interface TodayTimeGroup {
  /** A time such as "9:30 AM", or "Unscheduled". */
  time: string;
  past: boolean;
  rows: TodayEntry[];
}

/** The minute of the day a group label stands for; null for "Unscheduled". */
function labelMinutes(label: string): number | null {
  const match = /^(\d{1,2}):(\d{2}) (AM|PM)$/.exec(label);
  if (!match) return null;
  return (Number(match[1]) % 12) * 60 + (match[3] === 'PM' ? 720 : 0) + Number(match[2]);
}

export function groupTodayByTime(entries: readonly TodayEntry[], nowMinutes: number): TodayTimeGroup[] {
  const groups = new Map<string, TodayEntry[]>();
  // Many entries share a stamp; each stamp is read into a label once.
  const labels = new Map<string | null, string>();
  for (const entry of entries) {
    let label = labels.get(entry.at);
    if (label === undefined) labels.set(entry.at, (label = timeLabel(entry.at) ?? unscheduledLabel));
    let rows = groups.get(label);
    if (!rows) groups.set(label, (rows = []));
    rows.push(entry);
  }
  const order = (label: string) => labelMinutes(label) ?? Number.POSITIVE_INFINITY;
  return [...groups.entries()]
    .sort(([a], [b]) => order(a) - order(b))
    .map(([time, rows]) => {
      const minutes = labelMinutes(time);
      return { time, past: minutes !== null && minutes <= nowMinutes, rows };
    });
}

/**
 * Where the now marker stands: the index of the group it comes before, the
 * group count when every group is past, or null without groups.
 */
export function nowMarkerIndex(groups: readonly TodayTimeGroup[]): number | null {
  if (groups.length === 0) return null;
  let lastPast = -1;
  groups.forEach((g, i) => {
    if (g.past) lastPast = i;
  });
  return lastPast + 1;
}
