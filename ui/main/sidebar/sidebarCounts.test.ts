import { describe, expect, it } from 'vitest';
import { item } from '../../tests/fakeCore';
import { folder, project } from '../../tests/fakeSidebarCore';
import { itemToEvent, itemToTask } from '../data/records';
import { inboxCount, openCountsByProject, todayCount } from './sidebarCounts';
import { sidebarRows } from '../data/sidebarRows';

const task = (over: Parameters<typeof item>[0]) => itemToTask(item(over));
const event = (over: Parameters<typeof item>[0]) => itemToEvent(item({ kind: 'event', status: 'scheduled', ...over }));
const now = '2026-08-01T09:30';

describe('sidebar counts', () => {
  it('counts open inbox tasks outside the bin', () => {
    const tasks = [
      task({ id: 'a' }),
      task({ id: 'b', status: 'done' }),
      task({ id: 'c', projectId: 'prj_1' }),
      task({ id: 'd', deletedAt: '2026-08-01T09:00' }),
    ];
    expect(inboxCount(tasks)).toBe(1);
  });

  it.each([
    ['an open task', [task({ projectId: 'p' })], [], 1],
    ['a done task', [task({ projectId: 'p', status: 'done' })], [], 0],
    ['an event ending later today', [], [event({ projectId: 'p', at: '2026-08-01T09:00', duration: 60 })], 1],
    ['an event that ended a minute ago', [], [event({ projectId: 'p', at: '2026-08-01T09:00', duration: 29 })], 0],
    ['an all-day event today', [], [event({ projectId: 'p', at: '2026-08-01' })], 1],
    ['an all-day event yesterday', [], [event({ projectId: 'p', at: '2026-07-31' })], 0],
    ['a cancelled event', [], [event({ projectId: 'p', at: '2026-08-02', status: 'cancelled' })], 0],
    ['an event without time', [], [event({ projectId: 'p' })], 0],
  ])('per project: %s', (_name, tasks, events, expected) => {
    expect(openCountsByProject(tasks, events, now).get('p') ?? 0).toBe(expected);
  });

  it('a project inside a collapsed folder counts toward the folder row', () => {
    const rows = sidebarRows(
      [folder({ id: 'f', collapsed: true })],
      [project({ id: 'p1', folderId: 'f' }), project({ id: 'p2', folderId: 'f', ord: 1 })],
      new Map([['p1', 2], ['p2', 3]]),
    );
    expect(rows).toHaveLength(1);
    expect(rows[0]?.openTaskCount).toBe(5);
  });

  it('Today counts records of today and overdue ones in active places only', () => {
    const projects = [project({ id: 'live' }), project({ id: 'away', status: 'archived' })];
    const tasks = [
      task({ id: 't1', at: '2026-08-01T10:00' }),
      task({ id: 't2', at: '2026-07-20' }),
      task({ id: 't3', at: '2026-08-02' }),
      task({ id: 't4', at: '2026-08-01', projectId: 'away' }),
      task({ id: 't5', at: '2026-08-01', projectId: 'live' }),
    ];
    // t1 today, t2 overdue, t5 today in an active project; t3 is tomorrow, t4 in an archived project.
    expect(todayCount(tasks, [], projects, '2026-08-01')).toBe(3);
    const events = [
      event({ id: 'e1', at: '2026-07-27T08:00', rrule: 'FREQ=DAILY' }),
      event({ id: 'e2', at: '2026-08-01', status: 'cancelled' }),
    ];
    expect(todayCount(tasks, events, projects, '2026-08-01')).toBe(4);
  });
});
