// A project's or folder's timeline: its notes, the events that have taken
// place, and the history rows of its records, newest first.

import type { Change } from '../../shared/bindings';
import { shortDateLabel } from '../cards/labels';
import { recordOf, refOf, type RecordEntry, type RecordKind, type RecordRef } from '../records';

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

/** The action text of one history row of a record of the given kind. */
export function changeVerb(change: Pick<Change, 'field' | 'from' | 'to'>, kind: RecordKind): string {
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
  const value = change.field === 'at' ? (shortDateLabel(change.to) ?? change.to) : change.to;
  return change.from === null ? `${label}定为 ${value}` : `${label}改到 ${value}`;
}

export function buildTimeline(entries: readonly RecordEntry[], changes: readonly Change[], now: string): TimelineEntry[] {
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
  for (const change of changes) {
    const entry = byId.get(change.targetId);
    if (!entry) continue;
    out.push({
      id: change.id,
      at: change.at,
      ref: refOf(entry),
      title: recordOf(entry).title,
      what: changeVerb(change, entry.kind),
      body: null,
      progress: progressFields.has(change.field),
    });
  }
  // Stable: equal times keep the order above.
  return out.sort((a, b) => (a.at === b.at ? 0 : a.at > b.at ? -1 : 1));
}
