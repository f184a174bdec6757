// The counts beside the sidebar's entries, derived from the loaded records.

import type { Project } from '../../shared/bindings';
import { datePart, nowStamp, todayKey } from '../dates';
import { recordEnd } from '../recordTime';
import { activeProjectIds, type EventRecord, type TaskRecord } from '../records';
import { buildTodayList } from '../today/buildTodayList';

const live = <T extends { deletedAt: string | null }>(r: T) => r.deletedAt === null;

/** Open tasks without a project that are not in the bin. */
export function inboxCount(tasks: readonly TaskRecord[]): number {
  return tasks.filter((t) => live(t) && t.status === 'open' && t.projectId === null).length;
}

const inActivePlace = (active: Set<string>) => (r: { projectId: string | null }) =>
  r.projectId === null || active.has(r.projectId);

/** How many entries Today shows for `today`. */
export function todayCount(
  tasks: readonly TaskRecord[],
  events: readonly EventRecord[],
  projects: readonly Project[],
  today: string = todayKey(),
): number {
  const inPlace = inActivePlace(activeProjectIds(projects));
  return buildTodayList(tasks.filter(inPlace), events.filter(inPlace), today).length;
}

/** Whether an event has not ended yet: a timed end against `now`, a date-only end against today. */
function notEnded(event: EventRecord, now: string): boolean {
  const end = recordEnd(event);
  if (end === null) return false;
  return end.includes('T') ? end.slice(0, 16) >= now : end >= datePart(now);
}

/** Per project: open tasks and scheduled events that have not ended, outside the bin. */
export function openCountsByProject(
  tasks: readonly TaskRecord[],
  events: readonly EventRecord[],
  now: string = nowStamp(),
): Map<string, number> {
  const counts = new Map<string, number>();
  const add = (projectId: string | null) => {
    if (projectId !== null) counts.set(projectId, (counts.get(projectId) ?? 0) + 1);
  };
  for (const t of tasks) if (live(t) && t.status === 'open') add(t.projectId);
  for (const e of events) if (live(e) && e.status === 'scheduled' && notEnded(e, now)) add(e.projectId);
  return counts;
}
