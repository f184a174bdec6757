import { describe, expect, it } from 'vitest';
import type { Project } from '../../shared/bindings';
import { item } from '../../tests/fakeCore';
import { buildTodayList, todayListOf } from './buildTodayList';
import { inActivePlace } from './listEntries';
import { activeProjectIds, itemToEvent, itemToTask, recordOf, type EventRecord, type TaskRecord } from './records';

const project = (id: string, effectiveStatus: Project['effectiveStatus']) => ({ id, effectiveStatus }) as Project;

describe('todayListOf', () => {
  // Every mix of place, status, time and repeat, in an order that is not the list's.
  const places = [null, 'prj_on', 'prj_paused', 'prj_gone'];
  const times = [null, '2026-07-31', '2026-07-31T23:00', '2026-08-01', '2026-08-01T09:30', '2026-08-01T00:00', '2026-08-02T08:00', '2026-07-25T09:30'];
  const rrules = [null, 'FREQ=DAILY', 'FREQ=WEEKLY'];
  let n = 0;
  const tasks: TaskRecord[] = [];
  const events: EventRecord[] = [];
  for (const projectId of places)
    for (const at of times)
      for (const rrule of rrules)
        for (const status of ['open', 'done', 'scheduled', 'cancelled'] as const) {
          n++;
          const over = { id: `itm_${n}`, projectId, at, rrule, status, ord: (n * 7) % 31, deletedAt: n % 9 === 0 ? '2026-07-31T08:00' : null };
          if (status === 'open' || status === 'done') tasks.push(itemToTask(item(over)));
          else events.push(itemToEvent(item({ ...over, kind: 'event', duration: n % 2 ? 60 : null })));
        }
  const projects = [project('prj_on', 'active'), project('prj_paused', 'archived')];

  it('gives what the list of the records in an active place gives', () => {
    const active = activeProjectIds(projects);
    const expected = buildTodayList(inActivePlace(tasks, active), inActivePlace(events, active), '2026-08-01');
    const list = todayListOf(tasks, events, projects, '2026-08-01');
    expect(list.length).toBeGreaterThan(20);
    expect(list.map((e) => [recordOf(e.entry).id, e.at, recordOf(e.entry).at])).toEqual(
      expected.map((e) => [recordOf(e.entry).id, e.at, recordOf(e.entry).at]),
    );
    expect(new Set(list.map((e) => recordOf(e.entry).projectId))).toEqual(new Set([null, 'prj_on']));
  });
});
