// One record in a list, with what the list knows about it: the name of its
// project (when the list shows project badges), the records its body editor
// may mention, and whether it starts opened.

import { CalendarDays, CheckSquare, StickyNote } from 'lucide-react';
import { recordOf, type RecordEntry } from '../records';

export interface RowOptions {
  /** Names of every project; a list without them shows no project badges. */
  projectNames?: ReadonlyMap<string, string>;
  /** The records a body editor may mention; none offers no mentions. */
  mentionable?: readonly RecordEntry[];
  /** The page's project, whose records come first among mentions. */
  projectId?: string | null;
  openCards?: boolean;
  withoutTimeline?: boolean;
}

const kindIcons = { task: CheckSquare, note: StickyNote, event: CalendarDays };

export function EntryRow({ entry, projectNames }: { entry: RecordEntry } & RowOptions) {
  const record = recordOf(entry);
  const Icon = kindIcons[entry.kind];
  const projectName = record.projectId !== null ? projectNames?.get(record.projectId) : undefined;
  return (
    <div className={`entry-row ${entry.kind}`} data-record-id={record.id}>
      <Icon size={15} aria-hidden="true" />
      <span className="entry-title">{record.title || '未命名'}</span>
      {projectName !== undefined && <span className="entry-project">{projectName || '未命名项目'}</span>}
      {record.at !== null && <span className="entry-when">{record.at.replace('T', ' ')}</span>}
    </div>
  );
}
