// Store-bound pieces the list pages share: their loads, a `now` that moves
// on by the minute, and the names groups and badges show.

import { useEffect, useState } from 'react';
import { nowStamp } from './dates';
import { loadSlices, planPageLoads, type SliceName } from './pageStore';
import type { GroupNames } from './listView';
import { afterPaint } from './afterPaint';
import { memoLast } from './memoLast';
import { useAppSelector, useAppStore } from './storeHooks';

/** Dispatches the page's loads once when it mounts, as `planPageLoads` plans them. */
export function usePageLoads(names: readonly SliceName[]): void {
  const store = useAppStore();
  const key = names.join(',');
  useEffect(() => {
    const { now, afterFrame } = store.dispatch(planPageLoads(key.split(',') as SliceName[]));
    void loadSlices(now, store);
    return afterFrame.length ? afterPaint(() => void loadSlices(afterFrame, store)) : undefined;
  }, [store, key]);
}

/**
 * The `now` stamp, renewed when the minute turns. Between turns it is the
 * same text, so lists derived from it are not derived again.
 */
export function useMinuteStamp(): string {
  const [now, setNow] = useState(nowStamp);
  useEffect(() => {
    const untilNextMinute = 60_000 - (Date.now() % 60_000);
    const timer = setTimeout(() => setNow(nowStamp()), untilNextMinute + 5);
    return () => clearTimeout(timer);
  }, [now]);
  return now;
}

const namesOf = (list: readonly { id: string; name: string }[]) => new Map(list.map((x) => [x.id, x.name]));
// Shared by every page and kept between openings: the same lists give the same maps.
const projectNamesOf = memoLast(namesOf);
const personNamesOf = memoLast(namesOf);
const tagNamesOf = memoLast(namesOf);
const groupNamesOf = memoLast(
  (projects: ReadonlyMap<string, string>, people: ReadonlyMap<string, string>, tags: ReadonlyMap<string, string>): GroupNames => ({ projects, people, tags }),
);

/** Project, person and tag names by identifier, each rebuilt only when its own list changes. */
export function useGroupNames(): GroupNames {
  const projects = useAppSelector((s) => s.project.items);
  const people = useAppSelector((s) => s.person.items);
  const tags = useAppSelector((s) => s.tag.items);
  return groupNamesOf(projectNamesOf(projects), personNamesOf(people), tagNamesOf(tags));
}

export function useRecordSlices() {
  const tasks = useAppSelector((s) => s.task.all);
  const notes = useAppSelector((s) => s.note.items);
  const events = useAppSelector((s) => s.event.items);
  return { tasks, notes, events };
}
