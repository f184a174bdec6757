// Today: what is due, overdue or on today, on a time line with a marker
// for now. "Now" is taken once when the page opens. The groups' headings and
// rows make one windowed list, however many groups there are.

import { memo, useCallback, useMemo, useState, type CSSProperties, type ReactNode } from 'react';
import { timeLabel } from '../parts/cards/labels';
import { datePart, minutesOfDay, nowStamp } from '../data/dates';
import { eventEntry, inActivePlace, isLive, taskEntry } from '../data/listEntries';
import { usePageLoads, useGroupNames } from '../data/listHooks';
import { PlainRow, useFocusedInReach, useRowOptions, type MentionSource } from '../parts/recordList/RecordList';
import { useWindowedRows } from '../parts/recordList/useWindowedRows';
import { activeProjectIds, recordOf, type PageRecord } from '../data/records';
import { todayListOf } from '../data/buildTodayList';
import { groupTodayByTime, nowMarkerIndex, type TodayTimeGroup } from './groupTodayByTime';
import { lineEstimate, todayLines } from './todayLines';
import { useAppSelector } from '../data/storeHooks';
import { memoLast } from '../data/memoLast';
import '../parts/recordList/lists.css';

// Kept from one opening of the page to the next: within the same minute the
// same records give the same groups and lines, not derived anew.
const todayGroupsOf = memoLast(groupTodayByTime);
const todayLinesOf = memoLast(todayLines);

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
  const tasks = useAppSelector((s) => s.task.all);
  const taskStatus = useAppSelector((s) => s.task.status);
  const taskError = useAppSelector((s) => s.task.error);
  const events = useAppSelector((s) => s.event.items);
  const projects = useAppSelector((s) => s.project.items);
  const names = useGroupNames();

  const groups = todayGroupsOf(todayListOf(tasks, events, projects, datePart(now)), minutesOfDay(now));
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

  return (
    <section className="today-page">
      <h1 className="page-title">Today</h1>
      <div className="today-line">
        {note !== null && <p className="list-empty">{note}</p>}
        {groups.length > 0 && (
          <TodayRows groups={groups} marker={marker} nowLabel={nowLabel} mentionable={mentionable} projectNames={names.projects} />
        )}
      </div>
    </section>
  );
}

interface TodayRowsProps {
  groups: readonly TodayTimeGroup[];
  marker: number | null;
  nowLabel: string;
  mentionable: MentionSource;
  projectNames: ReadonlyMap<string, string>;
}

const placeStyle = (top: number): CSSProperties => ({ position: 'absolute', top, left: 0, right: 0 });

/**
 * Every group's heading and rows, and the now marker, as one windowed list:
 * only the lines in and near the view are in the page. The drawn lines of a
 * group stand inside that group's section, which lays out nothing itself.
 */
function TodayRows({ groups, marker, nowLabel, mentionable, projectNames }: TodayRowsProps) {
  const lines = todayLinesOf(groups, marker);
  const keyOf = useCallback((index: number) => lines[index]?.key ?? String(index), [lines]);
  const estimate = useCallback((index: number) => lineEstimate(lines[index]), [lines]);
  const { virtualizer, listRef, height, items, topOf } = useWindowedRows<HTMLDivElement>(lines.length, keyOf, null, estimate);
  const indexOf = useCallback((id: string) => lines.findIndex((l) => l.kind === 'row' && recordOf(l.entry).id === id), [lines]);
  useFocusedInReach(virtualizer, items, indexOf);
  const row = useRowOptions({ mentionable, projectNames });
  const measure = virtualizer.measureElement;

  const drawn: ReactNode[] = [];
  let section: { group: number; heading: ReactNode; rows: ReactNode[] } | null = null;
  const close = () => {
    if (section === null) return;
    const group = groups[section.group]!;
    drawn.push(
      <section key={`time:${group.time}`} className={group.past ? 'today-group past' : 'today-group'}>
        {section.heading}
        <ul className="record-rows">{section.rows}</ul>
      </section>,
    );
    section = null;
  };
  for (const item of items) {
    const line = lines[item.index]!;
    const top = topOf(item.start);
    if (line.kind === 'marker') {
      close();
      drawn.push(<MarkerLine key={line.key} index={item.index} top={top} measure={measure} afterGroup={line.afterGroup} label={nowLabel} />);
      continue;
    }
    if (section === null || section.group !== line.group) {
      close();
      section = { group: line.group, heading: null, rows: [] };
    }
    if (line.kind === 'heading') {
      const group = groups[line.group]!;
      section.heading = (
        <GroupHeading key={line.key} index={item.index} top={top} measure={measure} afterGroup={line.afterGroup} time={group.time} past={group.past} />
      );
    } else {
      section.rows.push(<PlainRow key={line.key} entry={line.entry} row={row} index={item.index} top={top} measure={measure} />);
    }
  }
  close();

  return (
    <div ref={listRef} className="record-list today-rows" style={{ height }}>
      {drawn}
    </div>
  );
}

interface LinePlace {
  index: number;
  top: number;
  measure: (element: HTMLElement | null) => void;
  /** Below another group's rows: the line keeps the gap between groups above itself. */
  afterGroup: boolean;
}

const GroupHeading = memo(function GroupHeading({ index, top, measure, afterGroup, time, past }: LinePlace & { time: string; past: boolean }) {
  return (
    <div ref={measure} data-index={index} className={afterGroup ? 'today-heading after-group' : 'today-heading'} style={placeStyle(top)}>
      <span className={past ? 'time-pill past' : 'time-pill'}>{time}</span>
    </div>
  );
});

const MarkerLine = memo(function MarkerLine({ index, top, measure, afterGroup, label }: LinePlace & { label: string }) {
  return (
    <div ref={measure} data-index={index} className={afterGroup ? 'today-marker after-group' : 'today-marker'} style={placeStyle(top)}>
      <NowMarker label={label} />
    </div>
  );
});
