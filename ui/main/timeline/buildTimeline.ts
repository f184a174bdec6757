// A project's or folder's timeline: its notes, the events that have taken
// place, and the history rows of its records, newest first.

import type { Change } from '../../shared/bindings';
import { shortDateLabel } from '../parts/cards/labels';
import { recordOf, refOf, type RecordEntry, type RecordKind, type RecordRef } from '../data/records';

export interface TimelineEntry {
  id: string;
  at: string;
  ref: RecordRef;
  title: string;
  /** What happened, as the person reads it. */
  what: string;
  body: string | null;
  /** Whether it counts as progress rather than an edit. */
  progress: boolean;
}

export const fieldLabels: Record<string, string> = {
  at: '时间',
  duration: '时长',
  rrule: '重复',
  reminder: '提醒',
  title: '标题',
  body: '正文',
  tags: '标签',
  people: '人员',
  attachments: '附件',
  starred: '星标',
  projectId: '所属项目',
  name: '名称',
  folder: '所在文件夹',
};

const progressFields = new Set(['created', 'status', 'at', 'duration', 'deleted', 'restored']);

/** People and tags by identifier, for the history rows that list them. */
export interface TimelineNames {
  people: ReadonlyMap<string, string>;
  tags: ReadonlyMap<string, string>;
}

const noNames: TimelineNames = { people: new Map(), tags: new Map() };

// The "people" and "tags" rows hold identifiers joined by ", ": each is shown
// by its name, and one the page does not know stays as stored.
function namedList(value: string, names: ReadonlyMap<string, string>): string {
  return value
    .split(', ')
    .map((id) => names.get(id) ?? id)
    .join(', ');
}

function shownValue(field: string, value: string, names: TimelineNames): string {
  switch (field) {
    case 'at':
      return shortDateLabel(value) ?? value;
    case 'people':
      return namedList(value, names.people);
    case 'tags':
      return namedList(value, names.tags);
    default:
      return value;
  }
}

/** The action text of one history row of a record of the given kind. */
export function changeVerb(change: Pick<Change, 'field' | 'from' | 'to'>, kind: RecordKind, names: TimelineNames = noNames): string {
  switch (change.field) {
    case 'created':
      return '新建';
    case 'deleted':
      return '删除';
    case 'restored':
      return '恢复';
    case 'purged':
      return '彻底删除';
    case 'status':
      if (change.to === 'done') return '完成';
      if (change.to === 'cancelled') return '取消';
      return kind === 'event' ? '恢复' : '重新打开';
  }
  const label = fieldLabels[change.field] ?? change.field;
  if (change.to === null) return `清空了${label}`;
  const value = shownValue(change.field, change.to, names);
  return change.from === null ? `${label}定为 ${value}` : `${label}改到 ${value}`;
}

// History identifiers are time-ordered: within one minute the later row has the greater identifier.
const newestChangeFirst = (a: Change, b: Change) => (a.at !== b.at ? (a.at > b.at ? -1 : 1) : a.id > b.id ? -1 : a.id < b.id ? 1 : 0);

export function buildTimeline(
  entries: readonly RecordEntry[],
  changes: readonly Change[],
  now: string,
  names: TimelineNames = noNames,
): TimelineEntry[] {
  const out: TimelineEntry[] = [];
  for (const entry of entries) {
    if (entry.kind !== 'note') continue;
    const note = entry.note;
    out.push({
      id: `note:${note.id}`,
      at: note.at ?? note.createdAt,
      ref: refOf(entry),
      title: note.title,
      what: '笔记',
      body: note.body,
      progress: true,
    });
  }
  for (const entry of entries) {
    if (entry.kind !== 'event') continue;
    const event = entry.event;
    // A date-only event has taken place from its day's start: as text it
    // sorts before every stamp of that day.
    if (event.status !== 'scheduled' || event.at === null || event.at > now) continue;
    out.push({ id: `held:${event.id}`, at: event.at, ref: refOf(entry), title: event.title, what: '发生', body: null, progress: true });
  }
  const byId = new Map(entries.map((e) => [recordOf(e).id, e]));
  for (const change of [...changes].sort(newestChangeFirst)) {
    const entry = byId.get(change.targetId);
    if (!entry) continue;
    out.push({
      id: change.id,
      at: change.at,
      ref: refOf(entry),
      title: recordOf(entry).title,
      what: changeVerb(change, entry.kind, names),
      body: null,
      progress: progressFields.has(change.field),
    });
  }
  // Stable: equal times keep the order above, history rows newest first among themselves.
  return out.sort((a, b) => (a.at === b.at ? 0 : a.at > b.at ? -1 : 1));
}
