import { describe, expect, it } from 'vitest';
import { item } from '../../tests/fakeCore';
import { itemToEvent, itemToNote, itemToTask, refOf, type RecordEntry } from './records';
import { taskEntry, noteEntry, eventEntry } from './listEntries';
import { emptyFilter, groupEntries, listFilter, sortEntries, type GroupNames, type ListFilter } from './listView';

type Over = Parameters<typeof item>[0];
const task = (id: string, over: Over = {}) => taskEntry(itemToTask(item({ id, ...over })));
const note = (id: string, over: Over = {}) => noteEntry(itemToNote(item({ id, kind: 'note', ...over })));
const event = (id: string, over: Over = {}) => eventEntry(itemToEvent(item({ id, kind: 'event', status: 'scheduled', ...over })));
const ids = (entries: RecordEntry[]) => entries.map((e) => refOf(e).id);

describe('listFilter', () => {
  const entries = [
    task('t-star', { starred: true, peopleIds: ['psn_a'], tagIds: ['tag_x'] }),
    task('t-plain', { peopleIds: ['psn_b'] }),
    note('n-star', { starred: true, tagIds: ['tag_y'] }),
    event('e', { starred: true, peopleIds: ['psn_a'], tagIds: ['tag_x'] }),
  ];
  const cases: [string, Partial<ListFilter>, string[]][] = [
    ['the empty filter keeps all', {}, ['t-star', 't-plain', 'n-star', 'e']],
    ['kinds', { kinds: ['note', 'event'] }, ['n-star', 'e']],
    ['any of the people', { peopleIds: ['psn_a', 'psn_b'] }, ['t-star', 't-plain', 'e']],
    ['any of the tags', { tagIds: ['tag_y'] }, ['n-star']],
    ['starred: tasks and notes only, never events', { starred: true }, ['t-star', 'n-star']],
    ['every part that is set', { kinds: ['task', 'event'], peopleIds: ['psn_a'], starred: true }, ['t-star']],
  ];
  it.each(cases)('%s', (_name, filter, expected) => {
    expect(ids(listFilter(entries, { ...emptyFilter, ...filter }))).toEqual(expected);
  });
});

describe('sortEntries', () => {
  const entries = [
    task('untimed-2', { ord: 2 }),
    task('timed', { at: '2026-08-01T09:00', ord: 0 }),
    note('date', { at: '2026-08-01', ord: 5 }),
    event('tie-b', { at: '2026-07-30T08:00', ord: 4 }),
    task('tie-a', { at: '2026-07-30T08:00', ord: 3 }),
    note('untimed-1', { ord: 1 }),
  ];
  it('"added" goes by ord', () => {
    expect(ids(sortEntries(entries, 'added'))).toEqual(['timed', 'untimed-1', 'untimed-2', 'tie-a', 'tie-b', 'date']);
  });
  it('"time" goes by at as text: a bare date before a time that day, equal times and untimed by ord', () => {
    expect(ids(sortEntries(entries, 'time'))).toEqual(['tie-a', 'tie-b', 'date', 'timed', 'untimed-1', 'untimed-2']);
  });
});

describe('groupEntries', () => {
  const names: GroupNames = {
    projects: new Map([
      ['prj_z', '周报'],
      ['prj_a', 'Alpha'],
    ]),
    people: new Map([
      ['psn_b', 'Bea'],
      ['psn_a', 'Ann'],
    ]),
    tags: new Map([['tag_x', 'x']]),
  };
  const entries = [
    task('t1', { projectId: 'prj_z', peopleIds: ['psn_b', 'psn_a'], tagIds: ['tag_x', 'tag_gone'] }),
    note('n1', { projectId: null }),
    event('e1', { projectId: 'prj_missing', peopleIds: ['psn_b'] }),
    task('t2', { projectId: 'prj_a', tagIds: ['tag_x'] }),
  ];
  const shape = (group: Parameters<typeof groupEntries>[1]) =>
    groupEntries(entries, group, names).map((g) => [g.key, g.label, ids(g.items)]);

  it('none: one unlabelled group', () => {
    expect(shape('none')).toEqual([['all', null, ['t1', 'n1', 'e1', 't2']]]);
  });
  it('project: by name, a missing name shows the identifier, the inbox last', () => {
    expect(shape('project')).toEqual([
      ['prj_a', 'Alpha', ['t2']],
      ['prj_missing', 'prj_missing', ['e1']],
      ['prj_z', '周报', ['t1']],
      ['loose', '未归档', ['n1']],
    ]);
  });
  it('kind: task, note, event, empty kinds left out', () => {
    expect(shape('kind')).toEqual([
      ['task', '任务', ['t1', 't2']],
      ['note', '笔记', ['n1']],
      ['event', '事件', ['e1']],
    ]);
    expect(groupEntries([entries[1]!], 'kind', names).map((g) => g.key)).toEqual(['note']);
  });
  it('person: an entry joins every person it names; nobody last', () => {
    expect(shape('person')).toEqual([
      ['psn_a', 'Ann', ['t1']],
      ['psn_b', 'Bea', ['t1', 'e1']],
      ['loose', '未指派', ['n1', 't2']],
    ]);
  });
  it('tag: a missing tag shows its identifier; untagged last, left out when empty', () => {
    expect(shape('tag')).toEqual([
      ['tag_gone', 'tag_gone', ['t1']],
      ['tag_x', 'x', ['t1', 't2']],
      ['loose', '无标签', ['n1', 'e1']],
    ]);
    expect(groupEntries([entries[3]!], 'tag', names).map((g) => g.key)).toEqual(['tag_x']);
  });
});
