import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Change } from '../../shared/bindings';
import { item } from '../../tests/fakeCore';
import { eventEntry, noteEntry, taskEntry } from '../data/listEntries';
import { itemToEvent, itemToNote, itemToTask } from '../data/records';
import { buildTimeline, changeVerb } from './buildTimeline';

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2026, 7, 1, 10, 0));
});
afterEach(() => vi.useRealTimers());

const change = (over: Partial<Change>): Change => ({
  id: 'chg_1',
  targetKind: 'item',
  targetId: 'itm_t',
  at: '2026-07-30T09:00',
  field: 'title',
  from: null,
  to: null,
  ...over,
});

describe('changeVerb', () => {
  const cases: [string, Partial<Change>, 'task' | 'note' | 'event', string][] = [
    ['created', { field: 'created', to: '周报' }, 'task', '新建'],
    ['binned', { field: 'deleted', to: '周报' }, 'task', '删除'],
    ['restored', { field: 'restored', to: '周报' }, 'note', '恢复'],
    ['purged', { field: 'purged', from: '周报' }, 'task', '彻底删除'],
    ['done', { field: 'status', from: 'open', to: 'done' }, 'task', '完成'],
    ['cancelled', { field: 'status', from: 'scheduled', to: 'cancelled' }, 'event', '取消'],
    ['an event back to scheduled', { field: 'status', from: 'cancelled', to: 'scheduled' }, 'event', '恢复'],
    ['a task back to open', { field: 'status', from: 'done', to: 'open' }, 'task', '重新打开'],
    ['a time set, this year', { field: 'at', from: null, to: '2026-08-01T09:00' }, 'task', '时间定为 Aug 1'],
    ['a time moved to another year', { field: 'at', from: '2026-08-01', to: '2027-01-02' }, 'event', '时间改到 Jan 2, 2027'],
    ['a time that does not read as a date', { field: 'at', from: null, to: 'soon' }, 'task', '时间定为 soon'],
    ['a duration cleared', { field: 'duration', from: '60', to: null }, 'event', '清空了时长'],
    ['a duration set, shown as stored', { field: 'duration', from: null, to: '30' }, 'event', '时长定为 30'],
    ['a title changed', { field: 'title', from: '旧', to: '新' }, 'task', '标题改到 新'],
    ['tags set', { field: 'tags', from: null, to: 'tag_a, tag_b' }, 'note', '标签定为 tag_a, tag_b'],
    ['people cleared', { field: 'people', from: null, to: null }, 'task', '清空了人员'],
    ['a star', { field: 'starred', from: '否', to: '是' }, 'note', '星标改到 是'],
    ['a move', { field: 'projectId', from: null, to: 'prj_1' }, 'task', '所属项目定为 prj_1'],
    ['a repeat', { field: 'rrule', from: 'FREQ=DAILY', to: 'FREQ=WEEKLY' }, 'task', '重复改到 FREQ=WEEKLY'],
    ['the body', { field: 'body', from: 'a', to: 'b' }, 'note', '正文改到 b'],
    ['an unknown field keeps its name', { field: 'colour', from: null, to: 'red' }, 'task', 'colour定为 red'],
  ];
  it.each(cases)('%s', (_name, row, kind, expected) => {
    expect(changeVerb(change(row), kind)).toBe(expected);
  });

  const names = { people: new Map([['psn_a', 'Ada'], ['psn_b', '小明']]), tags: new Map([['tag_a', '工作']]) };
  it.each([
    ['people by their names', { field: 'people', from: null, to: 'psn_a, psn_b' }, '人员定为 Ada, 小明'],
    ['a tag the page does not know stays as stored', { field: 'tags', from: null, to: 'tag_a, tag_gone' }, '标签定为 工作, tag_gone'],
    ['names only for people and tags', { field: 'title', from: 'x', to: 'psn_a' }, '标题改到 psn_a'],
  ])('%s', (_name, row, expected) => {
    expect(changeVerb(change(row), 'task', names)).toBe(expected);
  });
});

describe('buildTimeline', () => {
  const now = '2026-08-01T10:00';
  const t = taskEntry(itemToTask(item({ id: 'itm_t', title: '写周报' })));
  const future = noteEntry(itemToNote(item({ id: 'itm_n', kind: 'note', title: '计划', body: '下周做', at: '2026-09-01' })));
  const plain = noteEntry(itemToNote(item({ id: 'itm_m', kind: 'note', title: '随记', body: '', createdAt: '2026-07-29T12:00' })));
  const held = (id: string, at: string, status: 'scheduled' | 'cancelled' = 'scheduled') =>
    eventEntry(itemToEvent(item({ id, kind: 'event', title: id, at, status })));
  const shape = (list: ReturnType<typeof buildTimeline>) => list.map((e) => [e.id, e.at, e.what, e.progress]);

  it('puts notes, held events and history rows newest first, ties in that order', () => {
    const list = buildTimeline(
      [t, future, plain, held('itm_today', '2026-08-01'), held('itm_now', '2026-08-01T10:00'), held('itm_later', '2026-08-01T10:01'), held('itm_off', '2026-07-01', 'cancelled')],
      [
        change({ id: 'chg_created', field: 'created', at: '2026-07-29T12:00', to: '写周报' }),
        change({ id: 'chg_title', field: 'title', at: '2026-07-30T09:00', from: '周报', to: '写周报' }),
        change({ id: 'chg_done', field: 'status', at: '2026-08-01T10:00', from: 'open', to: 'done' }),
        change({ id: 'chg_project', targetKind: 'project', targetId: 'prj_1', field: 'name', to: 'x' }),
        change({ id: 'chg_purged', targetId: 'itm_gone', field: 'purged', from: '旧' }),
      ],
      now,
    );
    expect(shape(list)).toEqual([
      ['note:itm_n', '2026-09-01', '笔记', true],
      ['held:itm_now', '2026-08-01T10:00', '发生', true],
      ['chg_done', '2026-08-01T10:00', '完成', true],
      ['held:itm_today', '2026-08-01', '发生', true],
      ['chg_title', '2026-07-30T09:00', '标题改到 写周报', false],
      ['note:itm_m', '2026-07-29T12:00', '笔记', true],
      ['chg_created', '2026-07-29T12:00', '新建', true],
    ]);
    expect(list[0]).toMatchObject({ ref: { kind: 'note', id: 'itm_n' }, title: '计划', body: '下周做' });
    expect(list[2]).toMatchObject({ ref: { kind: 'task', id: 'itm_t' }, title: '写周报', body: null });
  });

  it.each([
    ['oldest first, as the core lists them', [0, 1, 2]],
    ['in any other order', [2, 0, 1]],
  ])('puts history rows of one minute newest first by their time-ordered identifiers, given %s', (_name, order) => {
    const minute = '2026-07-31T09:00';
    const rows = [
      change({ id: 'chg_0193a0000000700080000000000000a1', field: 'created', at: minute, to: '写周报' }),
      change({ id: 'chg_0193a0000000700080000000000000a2', field: 'status', at: minute, from: 'open', to: 'done' }),
      change({ id: 'chg_0193a0000000700080000000000000a3', field: 'status', at: minute, from: 'done', to: 'open' }),
    ];
    const list = buildTimeline([t], (order as number[]).map((i) => rows[i]!), now);
    expect(list.map((e) => e.what)).toEqual(['重新打开', '完成', '新建']);
  });
});
