// How a list page narrows, orders and groups its entries. The filter and the
// view are each page's own state; nothing here is stored.

import { recordOf, type RecordEntry, type RecordKind } from './records';

export interface ListFilter {
  kinds: RecordKind[];
  peopleIds: string[];
  tagIds: string[];
  /** true, or absent for no star test. */
  starred?: true;
}

export type ListSort = 'added' | 'time';
export type ListGroup = 'none' | 'project' | 'kind' | 'person' | 'tag';

export interface ListView {
  sort: ListSort;
  group: ListGroup;
}

export interface ListGroupOf {
  key: string;
  label: string | null;
  items: RecordEntry[];
}

export const emptyFilter: ListFilter = { kinds: [], peopleIds: [], tagIds: [] };
export const defaultView: ListView = { sort: 'added', group: 'none' };
export const folderDefaultView: ListView = { sort: 'added', group: 'project' };

export const kindLabels: Record<RecordKind, string> = { task: '任务', note: '笔记', event: '事件' };
export const groupLabels: Record<ListGroup, string> = {
  none: '不分组',
  project: '按项目',
  kind: '按类型',
  person: '按人员',
  tag: '按标签',
};
export const sortLabels: Record<ListSort, string> = { added: '添加顺序', time: '按时间' };

const intersects = (have: readonly string[], wanted: readonly string[]) => have.some((id) => wanted.includes(id));

/** Keeps the entries that match every part of the filter that is set. */
export function listFilter(entries: readonly RecordEntry[], filter: ListFilter): RecordEntry[] {
  return entries.filter((entry) => {
    const record = recordOf(entry);
    if (filter.kinds.length > 0 && !filter.kinds.includes(entry.kind)) return false;
    if (filter.peopleIds.length > 0 && !intersects(record.peopleIds, filter.peopleIds)) return false;
    if (filter.tagIds.length > 0 && !intersects(record.tagIds, filter.tagIds)) return false;
    if (filter.starred === true) {
      // Events carry no star.
      if (entry.kind === 'event') return false;
      if (!(entry.kind === 'task' ? entry.task.starred : entry.note.starred)) return false;
    }
    return true;
  });
}

/** "added": by `ord`. "time": by `at` as text, untimed after timed, ties by `ord`. */
export function sortEntries(entries: readonly RecordEntry[], sort: ListSort): RecordEntry[] {
  const ord = (e: RecordEntry) => recordOf(e).ord;
  if (sort === 'added') return [...entries].sort((a, b) => ord(a) - ord(b));
  return [...entries].sort((a, b) => {
    const x = recordOf(a).at;
    const y = recordOf(b).at;
    if (x !== y) {
      if (x === null) return 1;
      if (y === null) return -1;
      return x < y ? -1 : 1;
    }
    return ord(a) - ord(b);
  });
}

export interface GroupNames {
  projects: ReadonlyMap<string, string>;
  people: ReadonlyMap<string, string>;
  tags: ReadonlyMap<string, string>;
}

const labelCollator = new Intl.Collator();

/** Named groups by label, then the group of entries naming none, when it has any. */
function groupsByIds(
  entries: readonly RecordEntry[],
  idsOf: (entry: RecordEntry) => readonly string[],
  names: ReadonlyMap<string, string>,
  looseLabel: string,
): ListGroupOf[] {
  const byId = new Map<string, ListGroupOf>();
  const loose: RecordEntry[] = [];
  for (const entry of entries) {
    const ids = idsOf(entry);
    if (ids.length === 0) loose.push(entry);
    for (const id of ids) {
      let group = byId.get(id);
      if (!group) byId.set(id, (group = { key: id, label: names.get(id) ?? id, items: [] }));
      group.items.push(entry);
    }
  }
  const groups = [...byId.values()].sort((a, b) => labelCollator.compare(a.label ?? '', b.label ?? ''));
  if (loose.length > 0) groups.push({ key: 'loose', label: looseLabel, items: loose });
  return groups;
}

/** Splits the entries into the view's groups; each group keeps the incoming order. */
export function groupEntries(entries: readonly RecordEntry[], group: ListGroup, names: GroupNames): ListGroupOf[] {
  switch (group) {
    case 'none':
      return [{ key: 'all', label: null, items: [...entries] }];
    case 'project': {
      const project = (e: RecordEntry) => recordOf(e).projectId;
      return groupsByIds(entries, (e) => (project(e) === null ? [] : [project(e)!]), names.projects, '未归档');
    }
    case 'kind':
      return (['task', 'note', 'event'] as const)
        .map((kind) => ({ key: kind, label: kindLabels[kind], items: entries.filter((e) => e.kind === kind) }))
        .filter((g) => g.items.length > 0);
    case 'person':
      return groupsByIds(entries, (e) => unique(recordOf(e).peopleIds), names.people, '未指派');
    case 'tag':
      return groupsByIds(entries, (e) => unique(recordOf(e).tagIds), names.tags, '无标签');
  }
}

// A list that names the same person twice still puts the entry in that group once.
const unique = (ids: readonly string[]) => [...new Set(ids)];
