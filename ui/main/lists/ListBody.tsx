// What the Inbox, a project's and a folder's list pages share below their
// titles: toolbar, filter rows, the filtered, sorted and grouped list or its
// empty text, quick creation, and the done tasks.

import { useCallback, useMemo, useState, type ReactNode } from 'react';
import { useSelector } from 'react-redux';
import { applyAiView } from '../agent';
import type { PageState } from '../pageStore';
import type { RecordEntry, TaskRecord } from '../records';
import { CompletedSection } from './CompletedSection';
import { FilterChipRows } from './FilterChipRows';
import { mentionableEntries } from './listEntries';
import { memoLast } from './memoLast';
import { useGroupNames, useRecordSlices } from './listHooks';
import { ListToolbar } from './ListToolbar';
import { emptyFilter, groupEntries, listFilter, sortEntries, type ListFilter, type ListGroup, type ListView } from './listView';
import { RecordList } from './RecordList';

export const noMatchText = '没有符合当前筛选的记录。';

// Every list page offers the same records for mentions: sorted once per change of the lists, not once per
// page, and only when a mention search first asks for them.
const sharedMentionable = memoLast(mentionableEntries);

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
  const people = useSelector((s: PageState) => s.person.items);
  const tags = useSelector((s: PageState) => s.tag.items);
  const names = useGroupNames();
  const { tasks, notes, events } = useRecordSlices();
  const ai = applyAiView({ filter, setFilter, view, setView, emptyFilter, defaultView: pageView, people, tags });

  // Each step is derived again only when what it reads changes.
  const filtered = useMemo(() => listFilter(entries, filter), [entries, filter]);
  const sorted = useMemo(() => sortEntries(filtered, view.sort), [filtered, view.sort]);
  const groups = useMemo(() => groupEntries(sorted, view.group, names), [sorted, view.group, names]);
  const mentionable = useCallback(() => sharedMentionable(tasks, notes, events), [tasks, notes, events]);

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
            <RecordList groups={groups} view={view} mentionable={mentionable} projectId={projectId} projectNames={names.projects} />
          )}
          {compose}
        </>
      )}
      <CompletedSection tasks={doneTasks} />
    </>
  );
}
