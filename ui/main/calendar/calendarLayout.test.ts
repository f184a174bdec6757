import { describe, expect, it } from 'vitest';
import { addMonths, parseDateKey } from '../data/dates';
import type { EventRecord, Repeat, TaskRecord } from '../data/records';
import { calendarItemsOf, shownTitle, toCalendarItem } from './calendarItems';
import { calendarTitle, growAtBottom, growAtTop, initialMonthWindow, monthAtScroll, monthLanesThatFit, monthRowHeight, monthWeekOffset, needsNewWindow, stepAnchor } from './calendarNav';
import { monthLanes, monthRowLayout } from './monthLanes';
import { occurrencesInRange } from './occurrencesInRange';
import { timeColumns } from './timeColumns';

const base = {
  projectId: null,
  title: '周会',
  body: '',
  tagIds: [],
  peopleIds: [],
  attachments: [],
  ord: 1,
  createdAt: '2026-07-30T08:00',
  updatedAt: '2026-07-30T08:00',
  deletedAt: null,
  deletedWithParent: false,
};

const task = (id: string, at: string | null, duration: number | null = null, over: Partial<TaskRecord> = {}): TaskRecord => ({
  ...base,
  id,
  at,
  duration,
  status: 'open',
  starred: false,
  repeat: 'none',
  reminder: null,
  ...over,
});

const event = (id: string, at: string | null, duration: number | null = null, over: Partial<EventRecord> = {}): EventRecord => ({
  ...base,
  id,
  at,
  duration,
  status: 'scheduled',
  repeat: 'none',
  ...over,
});

const keysOf = (tasks: TaskRecord[], events: EventRecord[], from: string, to: string, active?: Set<string>) =>
  occurrencesInRange(tasks, events, from, to, active).map((o) => o.key);

describe('occurrencesInRange', () => {
  it('expands a daily to-do over the window around the anchor, each copy keyed by its day', () => {
    const daily = task('itm_d', '2026-08-01T09:00', 30, { repeat: 'daily' });
    // anchor 2026-08-10: 60 days either side
    const occ = occurrencesInRange([daily], [], '2026-06-11', '2026-10-09');
    expect(occ).toHaveLength(70);
    expect(occ[0]!.key).toBe('itm_d');
    expect(occ[1]!.key).toBe('itm_d@2026-08-02');
    expect(occ.at(-1)!.key).toBe('itm_d@2026-10-09');
    const last = occ.at(-1)!.item;
    expect(last.kind === 'task' && last.task).toMatchObject({ at: '2026-10-09T09:00', duration: 30 });
    expect(occ.every((o) => o.shape === 'block')).toBe(true);
  });

  it.each<[string, TaskRecord[], EventRecord[], string[]]>([
    ['a done to-do still shows', [task('t1', '2026-08-03', null, { status: 'done' })], [], ['t1']],
    ['a cancelled event does not', [], [event('e1', '2026-08-03', 60, { status: 'cancelled' })], []],
    ['a binned record does not', [task('t1', '2026-08-03', null, { deletedAt: '2026-08-01T10:00' })], [], []],
    ['a record without a time does not', [task('t1', null)], [], []],
    ['a record of an archived project does not', [task('t1', '2026-08-03', null, { projectId: 'prj_old' })], [], []],
    ['a record of an active project does', [task('t1', '2026-08-03', null, { projectId: 'prj_on' })], [], ['t1']],
    ['events come before to-dos', [task('t1', '2026-08-03')], [event('e1', '2026-08-04')], ['e1', 't1']],
    ['a span that starts before the window and ends in it', [], [event('e1', '2026-07-30', 3 * 1440)], ['e1']],
    ['a span that ends the day before the window', [], [event('e1', '2026-07-30', 2 * 1440)], []],
    ['a timed span ending just inside', [], [event('e1', '2026-07-31T23:00', 120)], ['e1']],
    ['a record after the window', [task('t1', '2026-09-01')], [], []],
  ])('%s', (_name, tasks, events, expected) => {
    expect(keysOf(tasks, events, '2026-08-01', '2026-08-31', new Set(['prj_on']))).toEqual(expected);
  });

  it.each<[string, Repeat, string, string, string, string[]]>([
    // A repeat that began before the window appears on its days inside it, not on its own start.
    ['weekly across a month boundary', 'weekly', '2026-07-27', '2026-08-01', '2026-08-20', ['e@2026-08-03', 'e@2026-08-10', 'e@2026-08-17']],
    ['monthly on the 31st skips short months', 'monthly', '2026-01-31', '2026-02-01', '2026-05-31', ['e@2026-03-31', 'e@2026-05-31']],
    ['yearly on a leap day only in leap years', 'yearly', '2024-02-29', '2025-01-01', '2028-12-31', ['e@2028-02-29']],
    ['every other day from the 30th', { every: 2, unit: 'day' }, '2026-07-30', '2026-08-01', '2026-08-06', ['e@2026-08-01', 'e@2026-08-03', 'e@2026-08-05']],
    ['the own appearance is kept once', 'daily', '2026-08-01', '2026-08-01', '2026-08-03', ['e', 'e@2026-08-02', 'e@2026-08-03']],
  ])('%s', (_name, repeat, at, from, to, expected) => {
    expect(keysOf([], [event('e', at, 60, { repeat })], from, to)).toEqual(expected);
  });
});

describe('copies kept between windows', () => {
  it('reuses the copies of an unchanged record and makes new ones for a changed record', () => {
    const daily = event('e', '2026-08-01T09:00', 30, { repeat: 'daily' });
    const first = occurrencesInRange([], [daily], '2026-08-01', '2026-08-10');
    const moved = occurrencesInRange([], [daily], '2026-08-05', '2026-08-15');
    expect(moved.find((o) => o.key === 'e@2026-08-07')).toBe(first.find((o) => o.key === 'e@2026-08-07'));
    expect(calendarItemsOf(moved)[2]).toBe(calendarItemsOf(moved)[2]);

    const changed = { ...daily, at: '2026-08-01T14:00', title: '改了' };
    const after = occurrencesInRange([], [changed], '2026-08-05', '2026-08-15');
    const copy = after.find((o) => o.key === 'e@2026-08-07')!.item;
    expect(copy.kind === 'event' && [copy.event.at, copy.event.title]).toEqual(['2026-08-07T14:00', '改了']);
    expect(calendarItemsOf(after).find((i) => i.ref.id === 'e@2026-08-07')).toMatchObject({ startMinutes: 840, title: '改了' });
    // Other marks make the items again.
    expect(calendarItemsOf(after, { staged: new Set(['e']), focused: null, focusSeq: 0 }).every((i) => i.ghost)).toBe(true);
  });
});

describe('calendar items', () => {
  const itemOf = (record: TaskRecord | EventRecord) => toCalendarItem(occurrencesInRange(
    'status' in record && (record.status === 'open' || record.status === 'done') ? [record as TaskRecord] : [],
    'status' in record && record.status === 'scheduled' ? [record as EventRecord] : [],
    '2026-01-01',
    '2026-12-31',
  )[0]!);

  it.each<[string, TaskRecord | EventRecord, object]>([
    ['a timed event block', event('e', '2026-08-01T09:00', 90), { ref: { kind: 'event', id: 'e' }, color: 'blue', allDay: false, startKey: '2026-08-01', endKey: '2026-08-01', startMinutes: 540, endMinutes: 630 }],
    ['a to-do block is teal', task('t', '2026-08-01T09:00', 30), { color: 'teal', startMinutes: 540, endMinutes: 570 }],
    ['23:30 for 120 keeps its end on the day at 23:30', event('e', '2026-08-01T23:30', 120), { endKey: '2026-08-01', startMinutes: 1410, endMinutes: 1410 }],
    ['22:00 for 180 ends at 23:00 on screen', event('e', '2026-08-01T22:00', 180), { startMinutes: 1320, endMinutes: 1380 }],
    ['an end at midnight ends the block at 24:00', event('e', '2026-08-01T23:15', 45), { endKey: '2026-08-01', startMinutes: 1395, endMinutes: 1440 }],
    ['an end capped before the start is held at the start', event('e', '2026-08-01T23:15', 60), { startMinutes: 1395, endMinutes: 1395 }],
    ['a midnight two days on is capped like any later end', event('e', '2026-08-01T23:15', 1485), { startMinutes: 1395, endMinutes: 1395 }],
    ['a two-day bare date', event('e', '2026-08-31', 2880), { allDay: true, startKey: '2026-08-31', endKey: '2026-09-01', startMinutes: null }],
    ['a timed event without duration is an orange mark', event('e', '2026-08-01T09:00'), { ref: { kind: 'reminder', id: 'e' }, color: 'orange', allDay: true, startMinutes: null, endKey: '2026-08-01' }],
    ['a bare date without duration is a mark too', task('t', '2026-08-01'), { ref: { kind: 'reminder', id: 't' }, allDay: true }],
  ])('%s', (_name, record, expected) => {
    expect(itemOf(record)).toMatchObject(expected);
  });

  it('keeps the stored duration in the item it carries, never the capped one', () => {
    const item = itemOf(event('e', '2026-08-01T22:00', 180));
    expect(item.occurrence.item.kind === 'event' && item.occurrence.item.event.duration).toBe(180);
  });

  it('shows the empty titles as New Event and New Reminder', () => {
    expect(shownTitle(itemOf(event('e', '2026-08-01', 1440, { title: '' })))).toBe('New Event');
    expect(shownTitle(itemOf(event('e', '2026-08-01T09:00', null, { title: '' })))).toBe('New Reminder');
  });

  it('sorts by start day, longer spans first, then all-day before the earlier time', () => {
    const occ = occurrencesInRange(
      [],
      [
        event('late', '2026-08-02T15:00', 30),
        event('early', '2026-08-02T08:00', 30),
        event('allday', '2026-08-02', 1440),
        event('long', '2026-08-02', 3 * 1440),
        event('first', '2026-08-01T20:00', 30),
      ],
      '2026-08-01',
      '2026-08-31',
    );
    expect(calendarItemsOf(occ).map((i) => i.ref.id)).toEqual(['first', 'long', 'allday', 'early', 'late']);
  });

  it('marks staged records as ghosts and the focused one with the focus count', () => {
    const occ = occurrencesInRange([], [event('a', '2026-08-01', 1440), event('b', '2026-08-02', 1440)], '2026-08-01', '2026-08-31');
    const items = calendarItemsOf(occ, { staged: new Set(['a']), focused: 'b', focusSeq: 4 });
    expect(items.map((i) => [i.ghost, i.flashSeq])).toEqual([[true, null], [false, 4]]);
  });
});

const week = ['2026-08-02', '2026-08-03', '2026-08-04', '2026-08-05', '2026-08-06', '2026-08-07', '2026-08-08'];

describe('monthLanes', () => {
  it('clips spans to the row, puts longer ones first and reuses free lanes', () => {
    const layout = monthLanes(
      [
        { id: 'short', startKey: '2026-08-03', endKey: '2026-08-03' },
        { id: 'from-before', startKey: '2026-07-28', endKey: '2026-08-04' },
        { id: 'later', startKey: '2026-08-05', endKey: '2026-08-06' },
        { id: 'outside', startKey: '2026-08-09', endKey: '2026-08-12' },
        { id: 'past-end', startKey: '2026-08-07', endKey: '2026-08-20' },
      ],
      week,
      5,
    );
    expect(layout.placements).toEqual([
      { id: 'from-before', row: 0, columnStart: 0, columnSpan: 3 },
      { id: 'later', row: 0, columnStart: 3, columnSpan: 2 },
      { id: 'past-end', row: 0, columnStart: 5, columnSpan: 2 },
      { id: 'short', row: 1, columnStart: 1, columnSpan: 1 },
    ]);
    expect(layout.hidden).toEqual([0, 0, 0, 0, 0, 0, 0]);
  });

  it('fills 20 lanes with 25 one-day items and leaves 5 out', () => {
    const spans = Array.from({ length: 25 }, (_, i) => ({ id: `s${i}`, startKey: '2026-08-04', endKey: '2026-08-04' }));
    const layout = monthLanes(spans, week, 20);
    expect(layout.placements).toHaveLength(20);
    expect(layout.placements.map((p) => p.id)).toEqual(spans.slice(0, 20).map((s) => s.id));
    expect(layout.hidden).toEqual([0, 0, 5, 0, 0, 0, 0]);
  });

  it('counts a left-out span on every day it covers', () => {
    const layout = monthLanes(
      [
        { id: 'a', startKey: '2026-08-02', endKey: '2026-08-08' },
        { id: 'b', startKey: '2026-08-03', endKey: '2026-08-05' },
      ],
      week,
      1,
    );
    expect(layout.hidden).toEqual([0, 1, 1, 1, 0, 0, 0]);
  });

  it('gives a 96 px month row three lanes, two for items and the third to the more-buttons', () => {
    expect(monthLanesThatFit(monthRowHeight(500))).toBe(3);
    const spans = [
      ...Array.from({ length: 5 }, (_, i) => ({ id: `a${i}`, startKey: '2026-08-04', endKey: '2026-08-04' })),
      { id: 'b', startKey: '2026-08-06', endKey: '2026-08-06' },
    ];
    const row = monthRowLayout(spans, week, 3);
    expect(row.moreLane).toBe(2);
    expect(row.placements.every((p) => p.row < 2)).toBe(true);
    expect(row.hidden).toEqual([0, 0, 3, 0, 0, 0, 0]);
    expect(monthRowLayout(spans.slice(0, 3), week, 3).moreLane).toBeNull();
    // With one lane there is nowhere to give up.
    expect(monthRowLayout(spans, week, 1)).toMatchObject({ moreLane: null, hidden: [0, 0, 4, 0, 0, 0, 0] });
  });
});

describe('timeColumns', () => {
  const cols = (list: [string, number, number][]) =>
    Object.fromEntries(
      timeColumns(list.map(([id, startMinutes, endMinutes]) => ({ id, startMinutes, endMinutes }))).map((c) => [c.id, [c.columnIndex, c.columnCount]]),
    );

  it.each<[string, [string, number, number][], Record<string, number[]>]>([
    ['three meetings in one cluster of two columns', [['a', 540, 600], ['b', 570, 630], ['c', 600, 660]], { a: [0, 2], b: [1, 2], c: [0, 2] }],
    ['items that only touch form separate clusters', [['a', 540, 600], ['b', 600, 660]], { a: [0, 1], b: [0, 1] }],
    ['a long one beside two short ones', [['s1', 540, 570], ['long', 540, 720], ['s2', 600, 630]], { long: [0, 2], s1: [1, 2], s2: [1, 2] }],
    ['equal start and end sorts by identifier', [['y', 540, 600], ['x', 540, 600]], { x: [0, 2], y: [1, 2] }],
    ['short items are laid out as 15 minutes', [['a', 540, 545], ['b', 550, 560]], { a: [0, 2], b: [1, 2] }],
    ['a later cluster gets its own count', [['a', 540, 600], ['b', 550, 600], ['c', 560, 600], ['d', 700, 720]], { a: [0, 3], b: [1, 3], c: [2, 3], d: [0, 1] }],
  ])('%s', (_name, list, expected) => {
    expect(cols(list)).toEqual(expected);
  });
});

describe('header and navigation', () => {
  const d = (key: string) => parseDateKey(key);
  it.each<[Parameters<typeof calendarTitle>[0], string, string]>([
    ['year', '2026-08-10', '2026'],
    ['day', '2026-08-10', 'August 10, 2026'],
    ['week', '2026-08-10', 'August 2026'],
    ['month', '2026-12-31', 'December 2026'],
  ])('%s title', (view, key, title) => {
    expect(calendarTitle(view, d(key))).toBe(title);
  });

  it.each<[Parameters<typeof stepAnchor>[0], string, 1 | -1, string]>([
    ['day', '2026-12-31', 1, '2027-01-01'],
    ['week', '2026-03-01', -1, '2026-02-22'],
    ['month', '2026-01-31', 1, '2026-02-28'],
    ['month', '2028-01-31', 1, '2028-02-29'],
    ['month', '2026-03-31', -1, '2026-02-28'],
    ['year', '2028-02-29', 1, '2029-02-28'],
  ])('%s step from %s by %i', (view, key, direction, expected) => {
    const moved = stepAnchor(view, d(key), direction);
    expect(moved.getTime()).toBe(d(expected).getTime());
  });

  it('starts the month window 12 weeks before the week of the 1st and finds the month in it', () => {
    const anchor = d('2026-08-10');
    const window = initialMonthWindow(anchor);
    // 1 August 2026 is a Saturday: its week starts on 26 July.
    expect(window).toEqual({ startKey: '2026-05-03', weeks: 40 });
    expect(monthWeekOffset(window, anchor)).toBe(12);
    expect(needsNewWindow(window, 12)).toBe(false);
    expect(needsNewWindow(window, monthWeekOffset(window, addMonths(anchor, 9)))).toBe(true);
    expect(needsNewWindow(window, 0)).toBe(true);
  });

  it('grows the window at either end and never past 96 weeks', () => {
    expect(growAtTop({ startKey: '2026-05-03', weeks: 40 })).toEqual({ window: { startKey: '2026-03-08', weeks: 48 }, scrollRows: 8 });
    expect(growAtTop({ startKey: '2026-05-03', weeks: 96 })).toEqual({ window: { startKey: '2026-03-08', weeks: 96 }, scrollRows: 8 });
    expect(growAtBottom({ startKey: '2026-05-03', weeks: 40 })).toEqual({ window: { startKey: '2026-05-03', weeks: 48 }, scrollRows: 0 });
    expect(growAtBottom({ startKey: '2026-05-03', weeks: 92 })).toEqual({ window: { startKey: '2026-05-31', weeks: 96 }, scrollRows: -4 });
  });

  it('follows the scroll with the month of the Thursday at 45 % of the view', () => {
    const window = { startKey: '2026-05-03', weeks: 40 };
    // Row 12 starts on 26 July; its Thursday is 30 July.
    expect(monthAtScroll(window, 12 * 100 - 45, 100, 100).getMonth()).toBe(6);
    // Row 13 starts on 2 August.
    expect(monthAtScroll(window, 13 * 100 - 45, 100, 100).getMonth()).toBe(7);
  });
});
