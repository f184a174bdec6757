// The calendar's items over the records the page already holds: the
// occurrences around the anchor, with the agent's marks, and the lookups
// the views and cards need.

import { useMemo } from 'react';
import { selectFocused, selectFocusSeq, selectStagedIds } from '../parts/agent';
import { addDays, dateKey, parseDateKey } from '../data/dates';
import { activeProjectIds } from '../data/records';
import { usePageLoads } from '../data/listHooks';
import { occurrenceWindowDays } from './calendarConstants';
import { calendarItemsOf, type AgentMarks } from './calendarItems';
import { occurrencesInRange } from './occurrencesInRange';
import { useAppSelector } from '../data/storeHooks';

const calendarSlices = ['task', 'event', 'note', 'project', 'folder', 'link', 'person', 'tag'] as const;

export function useCalendarItems(anchorKey: string) {
  const tasks = useAppSelector((s) => s.task.all);
  const events = useAppSelector((s) => s.event.items);
  const projects = useAppSelector((s) => s.project.items);
  const staged = useAppSelector(selectStagedIds);
  const focused = useAppSelector(selectFocused);
  const focusSeq = useAppSelector(selectFocusSeq);

  usePageLoads(calendarSlices);

  const occurrences = useMemo(() => {
    const fromKey = dateKey(addDays(parseDateKey(anchorKey), -occurrenceWindowDays));
    const toKey = dateKey(addDays(parseDateKey(anchorKey), occurrenceWindowDays));
    return occurrencesInRange(tasks, events, fromKey, toKey, activeProjectIds(projects));
  }, [tasks, events, projects, anchorKey]);
  const marks: AgentMarks = useMemo(
    () => ({ staged, focused, focusSeq }),
    [staged, focused, focusSeq],
  );
  const items = useMemo(() => calendarItemsOf(occurrences, marks), [occurrences, marks]);
  const itemsByKey = useMemo(() => new Map(items.map((i) => [i.ref.id, i])), [items]);
  const projectNames = useMemo(() => new Map(projects.map((p) => [p.id, p.name])), [projects]);

  return { tasks, events, items, itemsByKey, projectNames };
}
