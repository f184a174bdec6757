import { describe, expect, it } from 'vitest';
import { item } from '../../tests/fakeCore';
import { itemToEvent, itemToNote, itemToTask, refOf, type RecordEntry } from './records';
import {
  doneTasksOf,
  inActivePlace,
  isUpcomingEvent,
  mentionableEntries,
  openListEntries,
  projectEntries,
} from './listEntries';
import { memoLast } from './memoLast';
import { recordEnd } from './recordTime';

type Over = Parameters<typeof item>[0];
const task = (id: string, over: Over = {}) => itemToTask(item({ id, ...over }));
const note = (id: string, over: Over = {}) => itemToNote(item({ id, kind: 'note', ...over }));
const event = (id: string, over: Over = {}) => itemToEvent(item({ id, kind: 'event', status: 'scheduled', ...over }));
const ids = (entries: RecordEntry[]) => entries.map((e) => `${e.kind}:${refOf(e).id}`);

const now = '2026-08-01T10:00';

describe('isUpcomingEvent', () => {
  // The rule itself: scheduled, and repeating or ending no earlier than now.
  const byEnd = (e: ReturnType<typeof event>, at: string) => {
    if (e.status !== 'scheduled' || e.at === null) return false;
    if (e.repeat !== 'none') return true;
    const end = recordEnd(e)!;
    return end.includes('T') ? end >= at : end >= at.slice(0, 10);
  };
  const starts = ['2026-07-30', '2026-07-31', '2026-08-01', '2026-08-02'].flatMap((day) =>
    [day, `${day}T00:00`, `${day}T09:59`, `${day}T10:00`, `${day}T10:01`, `${day}T23:30`].map((at) => at),
  );
  const durations = [null, 0, -5, 1, 30, 60, 29, 870, 1439, 1440, 2000, 2880, 4320];
  it.each(['2026-08-01T10:00', '2026-08-01T00:00', '2026-08-01T23:59'])('answers as the end does for every start and length, now %s', (at) => {
    const wrong = starts.flatMap((start) =>
      durations
        .map((duration) => event('e', { at: start, duration }))
        .filter((e) => isUpcomingEvent(e, at) !== byEnd(e, at))
        .map((e) => `${e.at} +${e.duration}`),
    );
    expect(wrong).toEqual([]);
  });


  it.each([
    ['timed, ending after now', { at: '2026-08-01T09:30', duration: 60 }, true],
    ['timed, ending exactly now', { at: '2026-08-01T09:00', duration: 60 }, true],
    ['timed, ended a minute ago', { at: '2026-08-01T08:59', duration: 60 }, false],
    ['timed without duration, at now', { at: '2026-08-01T10:00' }, true],
    ['today without time', { at: '2026-08-01' }, true],
    ['yesterday without time', { at: '2026-07-31' }, false],
    ['two days from yesterday, still running', { at: '2026-07-31', duration: 2880 }, true],
    ['without a time at all', { at: null }, false],
    ['cancelled, still to come', { at: '2026-08-02', status: 'cancelled' as const }, false],
    ['daily from yesterday 23:00, its first appearance over', { at: '2026-07-31T23:00', duration: 60, rrule: 'FREQ=DAILY' }, true],
    ['weekly, started a month ago', { at: '2026-07-01', rrule: 'FREQ=WEEKLY' }, true],
    ['repeating but cancelled', { at: '2026-07-31T23:00', rrule: 'FREQ=DAILY', status: 'cancelled' as const }, false],
  ])('%s', (_name, over, expected) => {
    expect(isUpcomingEvent(event('e', over), now)).toBe(expected);
  });
});

describe('openListEntries', () => {
  const tasks = [
    task('t-open', { ord: 3 }),
    task('t-done', { ord: 1, status: 'done' }),
    task('t-binned', { ord: 0, deletedAt: '2026-08-01T08:00' }),
    task('t-other', { ord: 0, projectId: 'prj_b' }),
    task('t-tie', { ord: 2 }),
  ];
  const notes = [note('n', { ord: 2 }), note('n-other', { projectId: 'prj_b' })];
  const events = [event('e-next', { ord: 0, at: '2026-08-03' }), event('e-past', { ord: 1, at: '2026-07-01' })];

  it('shows open tasks, notes and upcoming events by ord, tasks before notes before events on a tie', () => {
    expect(ids(openListEntries(tasks, notes, events, null, now))).toEqual(['event:e-next', 'task:t-tie', 'note:n', 'task:t-open']);
  });

  it('takes one project only', () => {
    expect(ids(openListEntries(tasks, notes, events, 'prj_b', now))).toEqual(['task:t-other', 'note:n-other']);
  });

  it('keeps a date-only event of today all day and drops it the next day', () => {
    const allDay = [event('e', { at: '2026-08-01' })];
    expect(ids(openListEntries([], [], allDay, null, '2026-08-01T23:59'))).toEqual(['event:e']);
    expect(ids(openListEntries([], [], allDay, null, '2026-08-02T00:00'))).toEqual([]);
  });
});

describe('the order of a list', () => {
  // Ords drawn from a few values, so that ties within and across kinds are many.
  const ords = (seed: number, count: number) => Array.from({ length: count }, (_, i) => ((seed * 7 + i * 13) % 5) - 1);
  it.each([
    ['each kind in ord order, ties across kinds', true],
    ['kinds out of ord order', false],
  ])('with %s, is a stable sort by ord of tasks, then notes, then events', (_name, ordered) => {
    for (let seed = 0; seed < 20; seed++) {
      const take = (list: number[]) => (ordered ? [...list].sort((a, b) => a - b) : list);
      const tasks = take(ords(seed, 6)).map((ord, i) => task(`t${i}`, { ord }));
      const notes = take(ords(seed + 1, 4)).map((ord, i) => note(`n${i}`, { ord }));
      const events = take(ords(seed + 2, 5)).map((ord, i) => event(`e${i}`, { ord, at: '2026-08-03' }));
      const stable = [...tasks.map((t) => ({ e: `task:${t.id}`, ord: t.ord })), ...notes.map((n) => ({ e: `note:${n.id}`, ord: n.ord })), ...events.map((x) => ({ e: `event:${x.id}`, ord: x.ord }))]
        .sort((a, b) => a.ord - b.ord)
        .map((x) => x.e);
      expect(ids(openListEntries(tasks, notes, events, null, now))).toEqual(stable);
      expect(ids(projectEntries(tasks.map((t) => ({ ...t, projectId: 'p' })), [], [], 'p'))).toEqual(stable.filter((x) => x.startsWith('task:')));
    }
  });
});

describe('projectEntries', () => {
  it('holds every record of the project, any status, in list order', () => {
    const entries = projectEntries(
      [task('done', { projectId: 'p', status: 'done', ord: 1 }), task('elsewhere', { ord: 0 })],
      [note('n', { projectId: 'p', ord: 1 })],
      [event('cancelled', { projectId: 'p', status: 'cancelled', at: '2026-07-01', ord: 0 })],
      'p',
    );
    expect(ids(entries)).toEqual(['event:cancelled', 'task:done', 'note:n']);
  });
});

describe('mentionableEntries', () => {
  it('lists every live record by title in Chinese collation', () => {
    const entries = mentionableEntries(
      [task('z', { title: '周报' }), task('gone', { title: '啊', deletedAt: '2026-08-01T08:00' })],
      [note('a', { title: '阿姨' })],
      [event('b', { title: 'Budget' })],
    );
    expect(ids(entries)).toEqual(['note:a', 'task:z', 'event:b']);
  });
});

describe('inActivePlace and doneTasksOf', () => {
  it('keeps inbox records and those of active projects', () => {
    const records = [task('inbox'), task('active', { projectId: 'p1' }), task('archived', { projectId: 'p2' })];
    expect(inActivePlace(records, new Set(['p1'])).map((t) => t.id)).toEqual(['inbox', 'active']);
  });

  it('gives the live done tasks of one place by ord', () => {
    const tasks = [
      task('late', { status: 'done', ord: 5 }),
      task('open', { ord: 1 }),
      task('binned', { status: 'done', ord: 0, deletedAt: '2026-08-01T08:00' }),
      task('early', { status: 'done', ord: 2 }),
      task('elsewhere', { status: 'done', ord: 0, projectId: 'p' }),
    ];
    expect(doneTasksOf(tasks, null).map((t) => t.id)).toEqual(['early', 'late']);
  });
});

describe('memoLast', () => {
  it('answers again only when an argument is a different list or key', () => {
    let runs = 0;
    const count = memoLast((list: readonly number[], key: string) => (runs++, `${key}${list.length}`));
    const a = [1, 2];
    expect([count(a, 'x'), count(a, 'x'), count([1, 2], 'x'), count(a, 'y')]).toEqual(['x2', 'x2', 'x2', 'y2']);
    expect(runs).toBe(3);
  });
});
