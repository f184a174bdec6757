import { describe, expect, it } from 'vitest';
import { item } from '../../tests/fakeCore';
import { itemToEvent, itemToTask, recordOf } from '../data/records';
import { buildTodayList, type TodayEntry } from '../data/buildTodayList';
import { groupTodayByTime, nowMarkerIndex } from './groupTodayByTime';
import { todayLines } from './todayLines';

const task = (id: string, at: string | null, over: Parameters<typeof item>[0] = {}) => itemToTask(item({ id, at, ...over }));
const event = (id: string, at: string, over: Parameters<typeof item>[0] = {}) =>
  itemToEvent(item({ id, at, kind: 'event', status: 'scheduled', ...over }));

const today = '2026-08-01';
const shown = (list: ReturnType<typeof buildTodayList>) => list.map((e) => [recordOf(e.entry).id, e.at]);

describe('buildTodayList', () => {
  it('orders by time of day, untimed last, ties in candidate order with tasks first', () => {
    const list = buildTodayList(
      [task('late', '2026-08-01T15:00'), task('plain', '2026-08-01'), task('old', '2026-07-30'), task('none', null), task('next', '2026-08-02')],
      [event('early', '2026-08-01T08:00'), event('midnight', '2026-08-01T00:00')],
      today,
    );
    expect(shown(list)).toEqual([
      ['old', '2026-07-30'],
      ['midnight', '2026-08-01T00:00'],
      ['early', '2026-08-01T08:00'],
      ['late', '2026-08-01T15:00'],
      ['plain', null],
    ]);
  });

  it('moves a repeating record to today keeping its time, unless it still runs today', () => {
    const list = buildTodayList(
      [task('daily', '2026-07-28T09:15', { rrule: 'FREQ=DAILY' })],
      [event('long', '2026-07-31', { rrule: 'FREQ=DAILY', duration: 2880 })],
      today,
    );
    expect(shown(list)).toEqual([
      ['daily', '2026-08-01T09:15'],
      ['long', null],
    ]);
    expect(recordOf(list[0]!.entry).at).toBe('2026-08-01T09:15');
    expect(recordOf(list[1]!.entry).at).toBe('2026-07-31');
  });

  it('leaves out done tasks, cancelled events and binned records', () => {
    const list = buildTodayList(
      [task('done', today, { status: 'done' }), task('binned', today, { deletedAt: '2026-08-01T08:00' })],
      [event('cancelled', today, { status: 'cancelled' })],
      today,
    );
    expect(list).toEqual([]);
  });

  it('never shows a repeating record on a day it does not fall on, however old it is', () => {
    const list = buildTodayList(
      // 2026-07-06 is a Monday, today a Saturday.
      [task('weekly', '2026-07-06T09:00', { rrule: 'FREQ=WEEKLY' }), task('plain', '2026-07-06T09:00')],
      [event('monthly', '2026-07-31', { rrule: 'FREQ=MONTHLY' })],
      today,
    );
    expect(shown(list)).toEqual([['plain', '2026-07-06T09:00']]);
  });

  it('shows an overdue record without time by its bare date, before today\'s untimed ones', () => {
    const list = buildTodayList([task('today', today), task('yesterday', '2026-07-31')], [], today);
    expect(shown(list)).toEqual([
      ['yesterday', '2026-07-31'],
      ['today', null],
    ]);
  });
});

describe('groupTodayByTime', () => {
  const entry = (id: string, at: string | null): TodayEntry => ({ entry: { kind: 'task', task: task(id, at) }, at });
  const shape = (entries: TodayEntry[], now: number) =>
    groupTodayByTime(entries, now).map((g) => [g.time, g.past, g.rows.map((r) => recordOf(r.entry).id)]);

  it('labels in American English, sorts by the time read back, untimed last', () => {
    const entries = [
      entry('old-date', '2026-07-31'),
      entry('noon', '2026-08-01T12:00'),
      entry('midnight', '2026-08-01T00:05'),
      entry('evening', '2026-08-01T21:30'),
      entry('nine-yesterday', '2026-07-31T09:00'),
      entry('nine', '2026-08-01T09:00'),
      entry('none', null),
    ];
    expect(shape(entries, 9 * 60)).toEqual([
      ['12:05 AM', true, ['midnight']],
      ['9:00 AM', true, ['nine-yesterday', 'nine']],
      ['12:00 PM', false, ['noon']],
      ['9:30 PM', false, ['evening']],
      ['Unscheduled', false, ['old-date', 'none']],
    ]);
  });

  it.each([
    ['between the past and the coming group', 9 * 60 + 30, 1],
    ['before Unscheduled when every timed group is past', 23 * 60, 2],
    ['first when none is past', 7 * 60, 0],
  ])('puts the now marker %s', (_name, now, index) => {
    const groups = groupTodayByTime([entry('a', '2026-08-01T08:00'), entry('b', '2026-08-01T11:00'), entry('c', null)], now);
    expect(nowMarkerIndex(groups)).toBe(index);
  });

  it('has no marker without groups', () => {
    expect(nowMarkerIndex(groupTodayByTime([], 600))).toBeNull();
  });
});


describe('todayLines', () => {
  const entry = (id: string, at: string | null): TodayEntry => ({ entry: { kind: 'task', task: task(id, at) }, at });
  const groups = groupTodayByTime([entry('a', '2026-08-01T08:00'), entry('b', '2026-08-01T08:00'), entry('c', '2026-08-01T11:00'), entry('d', null)], 0);
  // A line as text: the marker "now", a heading by its time, a row by its record; "+" where it keeps the gap above.
  const shape = (marker: number | null) =>
    todayLines(groups, marker).map((l) => {
      const name = l.kind === 'marker' ? 'now' : l.kind === 'heading' ? groups[l.group]!.time : recordOf(l.entry).id;
      return l.kind !== 'row' && l.afterGroup ? `+${name}` : name;
    });

  it.each([
    ['first', 0, ['now', '8:00 AM', 'a', 'b', '+11:00 AM', 'c', '+Unscheduled', 'd']],
    ['between two groups, which leaves the gap to it', 1, ['8:00 AM', 'a', 'b', '+now', '11:00 AM', 'c', '+Unscheduled', 'd']],
    ['after the last group', 3, ['8:00 AM', 'a', 'b', '+11:00 AM', 'c', '+Unscheduled', 'd', '+now']],
    ['nowhere', null, ['8:00 AM', 'a', 'b', '+11:00 AM', 'c', '+Unscheduled', 'd']],
  ])('lays out the groups with the marker %s', (_name, marker, lines) => {
    expect(shape(marker)).toEqual(lines);
  });

  it('keys every line once, rows by kind and record', () => {
    const keys = todayLines(groups, 1).map((l) => l.key);
    expect(new Set(keys).size).toBe(keys.length);
    expect(keys).toContain('task:a');
  });
});
