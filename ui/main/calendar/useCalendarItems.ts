// The calendar's items over the records the page already holds: the
// occurrences around the anchor, with the agent's marks, and the lookups
// the views and cards need.

import { useMemo } from 'react';
import { useSelector } from 'react-redux';
import { selectFocused, selectFocusSeq, selectStagedIds } from '../agent';
import { addDays, dateKey, parseDateKey } from '../dates';
import { type PageState } from '../pageStore';
import { activeProjectIds } from '../records';
import { usePageLoads } from '../lists/listHooks';
import { occurrenceWindowDays } from './calendarConstants';
import { calendarItemsOf, type AgentMarks } from './calendarItems';
import { occurrencesInRange } from './occurrencesInRange';

const calendarSlices = ['task', 'event', 'note', 'project', 'folder', 'link', 'person', 'tag'] as const;

export function useCalendarItems(anchorKey: string) {
  const tasks = useSelector((s: PageState) => s.task.all);
  const events = useSelector((s: PageState) => s.event.items);
  const projects = useSelector((s: PageState) => s.project.items);
  const staged = useSelector(selectStagedIds);
  const focused = useSelector(selectFocused);
  const focusSeq = useSelector(selectFocusSeq);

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
