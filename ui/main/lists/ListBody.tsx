// What the Inbox, a project's and a folder's list pages share below their
// titles: toolbar, filter rows, the filtered, sorted and grouped list or its
// empty text, quick creation, and the done tasks.

import { useCallback, useDeferredValue, useState, type ReactNode } from 'react';
import { useAiView } from '../parts/agent';
import type { RecordEntry, TaskRecord } from '../data/records';
import { CompletedSection } from './CompletedSection';
import { FilterChipRows } from './FilterChipRows';
import { mentionableEntries } from '../data/listEntries';
import { memoLast } from '../data/memoLast';
import { useGroupNames, useRecordSlices } from '../data/listHooks';
import { ListToolbar } from './ListToolbar';
import { defaultView, emptyFilter, groupEntries, listFilter, sortEntries, type ListFilter, type ListGroup, type ListView } from '../data/listView';
import { RecordList } from '../parts/recordList/RecordList';
import { useAppSelector } from '../data/storeHooks';

export const noMatchText = '没有符合当前筛选的记录。';

// Every list page offers the same records for mentions: sorted once per change of the lists, not once per
// page, and only when a mention search first asks for them.
const sharedMentionable = memoLast(mentionableEntries);
// A page opened again over the same entries, filter and view gets the groups it had, not derived anew.
const sharedFilter = memoLast(listFilter);
const sharedSort = memoLast(sortEntries);
const sharedGroups = memoLast(groupEntries);

interface ListBodyProps {
  entries: readonly RecordEntry[];
  /** Shown when the place has no entries at all. */
  emptyText: string;
  groupChoices: readonly ListGroup[];
  pageView: ListView;
  /** The page's project, for the order of mentions. */
  projectId: string | null;
  /** Where the AI view bar stands, on the pages that have one. */
  aiBar?: 'beforeToolbar' | 'afterFilters';
  /** Shown instead of the list (a folder without projects). */
  instead?: ReactNode;
  /** Quick creation and what goes with it. */
  compose?: ReactNode;
  doneTasks: readonly TaskRecord[];
}

export function ListBody({ entries, emptyText, groupChoices, pageView, projectId, aiBar, instead, compose, doneTasks }: ListBodyProps) {
  const [filter, setFilter] = useState<ListFilter>(emptyFilter);
  const [view, setView] = useState<ListView>(pageView);
  const people = useAppSelector((s) => s.person.items);
  const tags = useAppSelector((s) => s.tag.items);
  const names = useGroupNames();
  const { tasks, notes, events } = useRecordSlices();
  const ai = useAiView({ filter, setFilter, view, setView, emptyFilter, defaultView: pageView, people, tags });

  // The chips and menus answer at once; the list follows in a render that
  // yields to the frames in between, so a long list never holds up the press.
  const listedFilter = useDeferredValue(filter);
  const listedView = useDeferredValue(view);
  // Each step is derived again only when what it reads changes.
  const filtered = sharedFilter(entries, listedFilter);
  const sorted = sharedSort(filtered, listedView.sort);
  const groups = sharedGroups(sorted, listedView.group, names);
  const mentionable = useCallback(() => sharedMentionable(tasks, notes, events), [tasks, notes, events]);
  // The list's rows carry grips when it is ordered by hand (the default view), and the done rows line up with them.
  const listHasGrips = instead === undefined && filtered.length > 0 && listedView.sort === defaultView.sort && listedView.group === defaultView.group;

  const aiViewBar = ai.active && (
    <div className="ai-view-bar">
      <span className="ai-badge">✦ AI 筛选</span>
      <button type="button" onClick={ai.clear}>
        清除筛选
      </button>
    </div>
  );

  return (
    <>
      {aiBar === 'beforeToolbar' && aiViewBar}
      <ListToolbar filter={filter} onFilter={setFilter} view={view} onView={setView} groupChoices={groupChoices} />
      <FilterChipRows filter={filter} onFilter={setFilter} people={people} tags={tags} />
      {aiBar === 'afterFilters' && aiViewBar}
      {instead ?? (
        <>
          {filtered.length === 0 ? (
            <p className="list-empty">{entries.length === 0 ? emptyText : noMatchText}</p>
          ) : (
            <RecordList groups={groups} view={listedView} mentionable={mentionable} projectId={projectId} projectNames={names.projects} />
          )}
          {compose}
        </>
      )}
      <CompletedSection tasks={doneTasks} besideGrips={listHasGrips} />
    </>
  );
}
