// Today: what is due, overdue or on today, on a time line with a marker
// for now. "Now" is taken once when the page opens.

import { useMemo, useState } from 'react';
import { useSelector } from 'react-redux';
import { timeLabel } from '../cards/labels';
import { datePart, minutesOfDay, nowStamp } from '../dates';
import { eventEntry, inActivePlace, isLive, taskEntry } from '../lists/listEntries';
import { usePageLoads, useGroupNames } from '../lists/listHooks';
import { RecordList } from '../lists/RecordList';
import type { PageState } from '../pageStore';
import { activeProjectIds, type PageRecord } from '../records';
import { todayListOf } from './buildTodayList';
import { groupTodayByTime, nowMarkerIndex, type TodayTimeGroup } from './groupTodayByTime';
import '../lists/lists.css';

function lazily<T>(make: () => T): () => T {
  let made: { value: T } | null = null;
  return () => (made ??= { value: make() }).value;
}

function NowMarker({ label }: { label: string }) {
  return (
    <div className="now-marker" role="separator" aria-label={`Current time ${label}`}>
      <span className="now-pill">{label}</span>
      <span className="now-line" />
    </div>
  );
}

export function TodayPage() {
  usePageLoads(['task', 'event', 'note', 'project', 'folder', 'link', 'person', 'tag']);
  const [now] = useState(nowStamp);
  const tasks = useSelector((s: PageState) => s.task.all);
  const taskStatus = useSelector((s: PageState) => s.task.status);
  const taskError = useSelector((s: PageState) => s.task.error);
  const events = useSelector((s: PageState) => s.event.items);
  const projects = useSelector((s: PageState) => s.project.items);
  const names = useGroupNames();

  const groups = useMemo(
    () => groupTodayByTime(todayListOf(tasks, events, projects, datePart(now)), minutesOfDay(now)),
    [tasks, events, projects, now],
  );
  // Mentions on Today offer tasks and events, not notes; gathered when a mention search first asks.
  const mentionable = useMemo(
    () =>
      lazily(() => {
        const active = activeProjectIds(projects);
        const placed = <T extends PageRecord>(records: readonly T[]) => inActivePlace(records, active).filter(isLive);
        return [...placed(tasks).map(taskEntry), ...placed(events).map(eventEntry)];
      }),
    [tasks, events, projects],
  );
  const marker = nowMarkerIndex(groups);
  const nowLabel = timeLabel(now) ?? '';

  let note: string | null = null;
  if (taskError !== null) note = taskError;
  else if (groups.length === 0) note = taskStatus === 'ready' ? '今天没有欠着的事。' : taskStatus === 'failed' ? null : '正在读取…';

  const groupView = (group: TodayTimeGroup, rows: readonly TodayTimeGroup['rows'][number][]) => (
    <section key={group.time} className={group.past ? 'today-group past' : 'today-group'}>
      <span className={group.past ? 'time-pill past' : 'time-pill'}>{group.time}</span>
      <RecordList
        groups={[{ key: group.time, label: null, items: rows.map((r) => r.entry) }]}
        mentionable={mentionable}
        projectNames={names.projects}
      />
    </section>
  );

  return (
    <section className="today-page">
      <h1 className="page-title">Today</h1>
      <div className="today-line">
        {note !== null && <p className="list-empty">{note}</p>}
        {groups.map((group, i) => (
          <div key={group.time} className="today-slot">
            {marker === i && <NowMarker label={nowLabel} />}
            {groupView(group, group.rows)}
          </div>
        ))}
        {marker === groups.length && groups.length > 0 && <NowMarker label={nowLabel} />}
      </div>
    </section>
  );
}
