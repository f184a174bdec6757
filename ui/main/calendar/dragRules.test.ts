import { describe, expect, it } from 'vitest';
import type { EventRecord } from '../data/records';
import { toCalendarItem } from './calendarItems';
import type { CalendarItem, CalendarPlace, DropPlace } from './calendarTypes';
import { justCreated, observeCreated, purgeableOnEscape } from './createdRecord';
import {
  daySpanTime,
  doubleClickRange,
  dropPatch,
  dropPlaceFor,
  extendRange,
  extendTimeRange,
  passedThreshold,
  previewDays,
  rangeSpan,
  releasedTimeRange,
  samePlace,
  snapMinute,
  startRange,
  startTimeRange,
  takeHold,
  timeRangeTime,
} from './dragRules';

const event = (at: string, duration: number | null, over: Partial<EventRecord> = {}): EventRecord => ({
  id: 'itm_e',
  at,
  duration,
  projectId: null,
  title: '评审',
  body: '',
  tagIds: [],
  peopleIds: [],
  attachments: [],
  ord: 1,
  createdAt: '2026-08-01T09:00',
  updatedAt: '2026-08-01T09:00',
  deletedAt: null,
  deletedWithParent: false,
  status: 'scheduled',
  repeat: 'none',
  ...over,
});

const itemOf = (record: EventRecord): CalendarItem =>
  toCalendarItem({ item: { kind: 'event', event: record }, shape: record.duration ? 'block' : 'mark', key: record.id });

/** Takes hold of the item and moves the pointer over the places in turn. */
function drag(record: EventRecord, pressOffsetPx: number, blockPx: number, places: (CalendarPlace | null)[]) {
  const item = itemOf(record);
  const hold = takeHold(item, pressOffsetPx, blockPx);
  let drop: DropPlace = hold.from;
  for (const place of places) drop = dropPlaceFor(hold, item, place, drop);
  return { hold, drop, patch: samePlace(drop, hold.from) ? null : dropPatch(record, hold, item, drop) };
}

const time = (dayKey: string, minutes: number): CalendarPlace => ({ kind: 'time', dayKey, minutes });

describe('snapping and the threshold', () => {
  it.each([[0, 0], [7, 0], [8, 15], [547, 540], [553, 555], [-20, 0], [1438, 1440], [1500, 1440]])('%i snaps to %i', (m, snapped) => {
    expect(snapMinute(m)).toBe(snapped);
  });
  it.each([[3, 0, false], [2.9, 2.9, true], [0, 4, true], [2, 3, false]])('a move of %f, %f passes: %s', (dx, dy, passes) => {
    expect(passedThreshold(dx, dy)).toBe(passes);
  });
});

describe('creating a day span', () => {
  it('creates nothing for a press and release on one cell, and the whole span once extended', () => {
    const pressed = startRange('2026-08-12');
    expect(pressed.extended).toBe(false);
    expect(extendRange(pressed, '2026-08-12')).toBe(pressed);
    const back = extendRange(extendRange(pressed, '2026-08-14'), '2026-08-10');
    expect(back.extended).toBe(true);
    expect(rangeSpan(back)).toEqual({ startKey: '2026-08-10', endKey: '2026-08-12' });
  });

  it.each([
    ['2026-08-12', '2026-08-14', { at: '2026-08-12', duration: 4320 }],
    ['2026-08-12', '2026-08-12', { at: '2026-08-12', duration: null }],
    ['2028-02-28', '2028-03-01', { at: '2028-02-28', duration: 4320 }],
    ['2026-10-24', '2026-10-26', { at: '2026-10-24', duration: 4320 }],
  ])('%s to %s', (start, end, expected) => {
    expect(daySpanTime(start, end)).toEqual(expected);
  });
});

describe('creating a time range', () => {
  const minutesAt = (hh: number, mm: number) => hh * 60 + mm;

  it('dragging from 09:07 to 10:52 creates 09:00 for 105 minutes', () => {
    const draft = extendTimeRange(startTimeRange('2026-08-12', minutesAt(9, 7)), minutesAt(10, 52));
    const range = releasedTimeRange(draft)!;
    expect(timeRangeTime('2026-08-12', range.startMinutes, range.endMinutes)).toEqual({ at: '2026-08-12T09:00', duration: 105 });
  });

  it.each<[string, number, number[], object | null]>([
    ['a press without moving creates nothing', 600, [], null],
    ['a jitter within the same quarter creates nothing', 600, [603, 598], null],
    ['upwards gives the earlier start', 600, [500], { startMinutes: 495, endMinutes: 600 }],
    ['back to the press minute still makes a quarter hour', 600, [660, 600], { startMinutes: 600, endMinutes: 615 }],
    ['to the bottom of the day ends at midnight', 1380, [1500], { startMinutes: 1380, endMinutes: 1440 }],
    ['a press at the very bottom starts at 23:45', 1439, [1300], { startMinutes: 1305, endMinutes: 1440 }],
  ])('%s', (_name, press, moves, expected) => {
    let draft = startTimeRange('2026-08-12', press);
    for (const m of moves) draft = extendTimeRange(draft, m);
    expect(releasedTimeRange(draft)).toEqual(expected);
  });

  it.each([
    [23 * 60 + 20, { startMinutes: 1395, endMinutes: 1440 }],
    [9 * 60 + 50, { startMinutes: 585, endMinutes: 645 }],
    [1439, { startMinutes: 1425, endMinutes: 1440 }],
  ])('a double click at minute %i', (m, expected) => {
    expect(doubleClickRange(m)).toEqual(expected);
  });
});

describe('moving and resizing', () => {
  it('takes a block near its bottom edge by the resize grip, elsewhere by its offset', () => {
    const item = itemOf(event('2026-08-12T09:00', 60));
    expect(takeHold(item, 41, 46).grip).toBe('resize-end');
    expect(takeHold(item, 23, 46)).toMatchObject({ grip: 'move', offsetMinutes: 30 });
    expect(takeHold(itemOf(event('2026-08-12', 1440)), 10, 17)).toMatchObject({ grip: 'move', offsetMinutes: 0 });
  });

  it.each<[string, EventRecord, number, (CalendarPlace | null)[], object | null]>([
    ['resizing upward past the start leaves 15 minutes', event('2026-08-12T09:00', 60), 44, [time('2026-08-12', 480)], { at: '2026-08-12T09:00', duration: 15 }],
    ['resizing downward writes the new length', event('2026-08-12T09:00', 60), 44, [time('2026-08-12', 652)], { at: '2026-08-12T09:00', duration: 105 }],
    ['resizing into another column stays on its day', event('2026-08-12T09:00', 60), 44, [time('2026-08-13', 660)], { at: '2026-08-12T09:00', duration: 120 }],
    ['resizing over an all-day cell changes nothing', event('2026-08-12T09:00', 60), 44, [{ kind: 'all-day', dayKey: '2026-08-12' }], null],
    ['a 45-minute block held at its top and moved to 23:50 starts at 23:15', event('2026-08-12T10:00', 45), 0, [time('2026-08-13', 1430)], { at: '2026-08-13T23:15', duration: 45 }],
    ['a move keeps the offset of the press', event('2026-08-12T10:00', 60), 23, [time('2026-08-12', 14 * 60 + 30)], { at: '2026-08-12T14:00', duration: 60 }],
    ['a timed event onto an all-day cell becomes a bare date without duration', event('2026-08-12T10:00', 60), 0, [{ kind: 'all-day', dayKey: '2026-08-14' }], { at: '2026-08-14', duration: null }],
    ['a timed event of whole days onto an all-day cell loses its duration too', event('2026-08-12T10:00', 2880), 0, [{ kind: 'all-day', dayKey: '2026-12-17' }], { at: '2026-12-17', duration: null }],
    ['a block ending at 24:00 held at its top and moved to 23:50 keeps ending at 24:00', event('2026-08-12T23:15', 45), 0, [time('2026-08-13', 1430)], { at: '2026-08-13T23:15', duration: 45 }],
    ['a timed event onto a month cell keeps its time', event('2026-08-12T10:00', 60), 0, [{ kind: 'day', dayKey: '2026-08-20' }], { at: '2026-08-20T10:00', duration: 60 }],
    ['a two-day bare date to another day keeps 2880 minutes', event('2026-08-12', 2880), 0, [{ kind: 'day', dayKey: '2026-08-20' }], { at: '2026-08-20', duration: 2880 }],
    ['a bare date into an hour column lasts an hour', event('2026-08-12', 1440), 0, [time('2026-08-12', 600)], { at: '2026-08-12T10:00', duration: 60 }],
    ['a timed mark onto a month cell keeps its time and no duration', event('2026-08-12T08:30', null), 0, [{ kind: 'day', dayKey: '2026-08-15' }], { at: '2026-08-15T08:30', duration: null }],
    ['a timed mark into an hour column becomes an hour', event('2026-08-12T08:30', null), 0, [time('2026-08-12', 600)], { at: '2026-08-12T10:00', duration: 60 }],
    ['back on its own place writes nothing', event('2026-08-12T10:00', 60), 0, [time('2026-08-13', 600), time('2026-08-12', 600)], null],
    ['a pointer over no place keeps the last place', event('2026-08-12T10:00', 60), 0, [time('2026-08-13', 600), null], { at: '2026-08-13T10:00', duration: 60 }],
  ])('%s', (_name, record, pressPx, places, expected) => {
    const blockPx = Math.max(18, ((record.duration ?? 0) * 46) / 60);
    expect(drag(record, pressPx, blockPx, places).patch).toEqual(expected);
  });

  // A block that crosses midnight is drawn cut short at the end of its day;
  // moving it must not write that shorter length.
  it.each<[string, EventRecord, CalendarPlace, object]>([
    ['22:00 for 180 moved to another day', event('2026-08-12T22:00', 180), time('2026-08-14', 22 * 60), { at: '2026-08-14T22:00', duration: 180 }],
    ['23:30 for 120 moved an hour earlier', event('2026-08-12T23:30', 120), time('2026-08-12', 22 * 60 + 30), { at: '2026-08-12T22:30', duration: 120 }],
    ['23:30 for 120 onto a month cell', event('2026-08-12T23:30', 120), { kind: 'day', dayKey: '2026-08-13' }, { at: '2026-08-13T23:30', duration: 120 }],
  ])('a move of %s keeps its stored duration', (_name, record, place, expected) => {
    expect(drag(record, 0, 46, [place]).patch).toEqual(expected);
  });

  it('previews an all-day span moved by its length in days, anything else as one day', () => {
    const drop = { kind: 'day', dayKey: '2026-08-30' } as const;
    expect(previewDays(itemOf(event('2026-08-12', 3 * 1440)), drop)).toEqual({ startKey: '2026-08-30', endKey: '2026-09-01' });
    expect(previewDays(itemOf(event('2026-08-12T09:00', 600)), drop)).toEqual({ startKey: '2026-08-30', endKey: '2026-08-30' });
  });
});

describe('the record a drag-create made', () => {
  const made = event('2026-08-12', null, { title: '新事件', createdAt: '2026-08-12T10:15', updatedAt: '2026-08-12T10:15' });

  it('is purged on Escape while nothing has been written to it', () => {
    let created = observeCreated(justCreated(made.id), made);
    created = observeCreated(created, { ...made });
    expect(purgeableOnEscape(created, made.id)).toBe(true);
    expect(purgeableOnEscape(created, 'itm_other')).toBe(false);
    expect(purgeableOnEscape(null, made.id)).toBe(false);
  });

  it('is kept once renamed, even within the minute it was made and when renamed back', () => {
    let created = observeCreated(justCreated(made.id), made);
    // Same minute: updatedAt still equals createdAt.
    created = observeCreated(created, { ...made, title: '和小王吃饭' });
    expect(created.touched).toBe(true);
    created = observeCreated(created, made);
    expect(purgeableOnEscape(created, made.id)).toBe(false);
  });

  it.each<[string, Partial<EventRecord>]>([
    ['its body', { body: '带伞' }],
    ['its tags', { tagIds: ['tag_1'] }],
    ['its time', { at: '2026-08-13' }],
    ['its project', { projectId: 'prj_1' }],
  ])('is kept once %s changed', (_name, change) => {
    const created = observeCreated(observeCreated(justCreated(made.id), made), { ...made, ...change });
    expect(purgeableOnEscape(created, made.id)).toBe(false);
  });
});
