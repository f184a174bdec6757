// The counts beside the sidebar's entries, derived from the loaded records.

import type { Project } from '../../shared/bindings';
import { nowStamp, todayKey } from '../dates';
import { isLive as live, isUpcomingEvent } from '../lists/listEntries';
import type { EventRecord, TaskRecord } from '../records';
import { memoLast } from '../lists/memoLast';
import { todayListOf } from '../today/buildTodayList';

/** Open tasks without a project that are not in the bin. */
export const inboxCount = memoLast((tasks: readonly TaskRecord[]): number => {
  let count = 0;
  for (const t of tasks) if (live(t) && t.status === 'open' && t.projectId === null) count++;
  return count;
});

/** How many entries Today shows for `today`. */
export function todayCount(
  tasks: readonly TaskRecord[],
  events: readonly EventRecord[],
  projects: readonly Project[],
  today: string = todayKey(),
): number {
  return todayListOf(tasks, events, projects, today).length;
}

/** Per project: open tasks and scheduled events that have not ended, outside the bin. */
export function openCountsByProject(
  tasks: readonly TaskRecord[],
  events: readonly EventRecord[],
  now: string = nowStamp(),
): ReadonlyMap<string, number> {
  return countOpen(tasks, events, now);
}

const countOpen = memoLast(function countOpenByProject(
  tasks: readonly TaskRecord[],
  events: readonly EventRecord[],
  now: string,
): Map<string, number> {
  const counts = new Map<string, number>();
  const add = (projectId: string | null) => {
    if (projectId !== null) counts.set(projectId, (counts.get(projectId) ?? 0) + 1);
  };
  for (const t of tasks) if (live(t) && t.status === 'open') add(t.projectId);
  for (const e of events) if (live(e) && isUpcomingEvent(e, now)) add(e.projectId);
  return counts;
});
