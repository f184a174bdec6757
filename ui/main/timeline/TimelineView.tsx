// The timeline of a project or a folder: newest first, progress only or
// every record.

import { CalendarDays, CheckSquare, StickyNote } from 'lucide-react';
import { useMemo, useState } from 'react';
import { useGroupNames } from '../data/listHooks';
import type { Change } from '../../shared/bindings';
import type { RecordEntry } from '../data/records';
import { shortDateLabel } from '../parts/cards/labels';
import { objectLinkHref, useFollowObjectLink } from '../parts/editor/objectLinks';
import { buildTimeline, type TimelineEntry } from './buildTimeline';

type Scope = 'progress' | 'all';

const kindIcons = { task: CheckSquare, note: StickyNote, event: CalendarDays } as const;

interface TimelineViewProps {
  entries: readonly RecordEntry[];
  changes: readonly Change[];
  now: string;
}

export function TimelineView({ entries, changes, now }: TimelineViewProps) {
  const [scope, setScope] = useState<Scope>('progress');
  const followLink = useFollowObjectLink();
  const follow = (entry: TimelineEntry) => followLink(objectLinkHref(entry.ref));
  const { people, tags } = useGroupNames();
  const all = useMemo(() => buildTimeline(entries, changes, now, { people, tags }), [entries, changes, now, people, tags]);
  const shown = useMemo(() => (scope === 'progress' ? all.filter((e) => e.progress) : all), [all, scope]);

  return (
    <section className="timeline">
      <div className="timeline-scopes" role="group" aria-label="显示范围">
        {(
          [
            ['progress', '项目进展'],
            ['all', '全部记录'],
          ] as const
        ).map(([value, label]) => (
          <button key={value} type="button" className="chip" aria-pressed={scope === value} onClick={() => setScope(value)}>
            {label}
          </button>
        ))}
      </div>
      {all.length === 0 ? (
        <p className="list-empty">这个项目还没有发生过什么。</p>
      ) : shown.length === 0 ? (
        <p className="list-empty">还没有算得上进展的动静。看看「全部记录」。</p>
      ) : (
        <ol className="timeline-entries">
          {shown.map((entry) => (
            <TimelineRow key={entry.id} entry={entry} onFollow={follow} />
          ))}
        </ol>
      )}
    </section>
  );
}

function TimelineRow({ entry, onFollow }: { entry: TimelineEntry; onFollow: (entry: TimelineEntry) => void }) {
  const Icon = kindIcons[entry.ref.kind as keyof typeof kindIcons] ?? StickyNote;
  return (
    <li className="timeline-entry">
      <span className="timeline-time">{shortDateLabel(entry.at) ?? entry.at}</span>
      <span className="timeline-dot" aria-hidden="true" />
      <div className="timeline-content">
        <button type="button" className="timeline-title" onClick={() => onFollow(entry)}>
          <Icon size={14} aria-hidden="true" />
          <span>{entry.title || '未命名'}</span>
        </button>
        <span className="timeline-what">{entry.what}</span>
        {entry.body !== null && entry.body !== '' && <p className="timeline-body">{entry.body}</p>}
      </div>
    </li>
  );
}
