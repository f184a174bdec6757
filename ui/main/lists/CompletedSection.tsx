// The done tasks of a place, folded under the list.

import { ChevronDown, ChevronRight } from 'lucide-react';
import { useMemo, useState } from 'react';
import type { TaskRecord } from '../data/records';
import { taskEntry } from '../data/listEntries';
import { RecordList } from '../parts/recordList/RecordList';

/** `besideGrips`: the open rows above have grips in front of them, so these rows keep that room too. */
export function CompletedSection({ tasks, besideGrips = false }: { tasks: readonly TaskRecord[]; besideGrips?: boolean }) {
  const [open, setOpen] = useState(false);
  const groups = useMemo(() => [{ key: 'done', label: null, items: tasks.map(taskEntry) }], [tasks]);
  if (tasks.length === 0) return null;
  const Chevron = open ? ChevronDown : ChevronRight;
  return (
    <section className={besideGrips ? 'completed-section beside-grips' : 'completed-section'}>
      <button type="button" className="completed-header" aria-expanded={open} onClick={() => setOpen(!open)}>
        <Chevron size={14} aria-hidden="true" />
        <span>已完成</span>
        <span className="record-group-count">{tasks.length}</span>
      </button>
      {/* No project badges and no mentions for done tasks. */}
      {open && <RecordList groups={groups} />}
    </section>
  );
}
