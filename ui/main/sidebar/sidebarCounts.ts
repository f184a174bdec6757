// The counts beside the sidebar's entries, derived from the loaded records.

import type { Project } from '../../shared/bindings';
import { nowStamp, todayKey } from '../data/dates';
import { isLive as live, isUpcomingEvent } from '../data/listEntries';
import type { EventRecord, TaskRecord } from '../data/records';
import { memoLast } from '../data/memoLast';
import { readable } from '../data/plainCopies';
import { todayListOf } from '../data/buildTodayList';

// One pass over the tasks counts both the inbox's open tasks and each
// project's, and a turn of the minute, which moves only the events' counts,
// does not pass over them again.
const openTasks = memoLast((tasks: readonly TaskRecord[]): { inbox: number; byProject: ReadonlyMap<string, number> } => {
  let inbox = 0;
  const byProject = new Map<string, number>();
  const list = readable(tasks);
  for (let i = 0; i < list.length; i++) {
    const t = list[i]!;
    if (!live(t) || t.status !== 'open') continue;
    const projectId = t.projectId;
    if (projectId === null) inbox++;
    else byProject.set(projectId, (byProject.get(projectId) ?? 0) + 1);
  }
  return { inbox, byProject };
});

/** Open tasks without a project that are not in the bin. */
export const inboxCount = (tasks: readonly TaskRecord[]): number => openTasks(tasks).inbox;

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
  const counts = new Map(openTasks(tasks).byProject);
  const list = readable(events);
  for (let i = 0; i < list.length; i++) {
    const e = list[i]!;
    const projectId = e.projectId;
    if (projectId !== null && live(e) && isUpcomingEvent(e, now)) counts.set(projectId, (counts.get(projectId) ?? 0) + 1);
  }
  return counts;
});
