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

describe('the order of Today', () => {
  const today = '2026-08-01';
  // Many entries share a minute; bare dates among them count as untimed.
  const times = ['T09:30', '', 'T00:00', 'T23:59', '', 'T09:30', 'T08:05', 'T00:00', 'T09:30', '', 'T23:59'];
  // The minute a time sorts by: the untimed after every other.
  const minuteOf = (time: string) => (time === '' ? Infinity : Number(time.slice(1, 3)) * 60 + Number(time.slice(4, 6)));

  it.each<[string, string[]]>([
    ['times within the day', times],
    ['a time past the end of the day among them', [...times, 'T25:00', 'T09:30']],
    ['a time that is not a number among them', ['T09:30', 'Tab:cd', '', 'T00:00', 'T09:30']],
  ])('%s: by minute, the untimed last, each minute in list order (tasks, then events)', (_name, stamps) => {
    const tasks = stamps.map((t, i) => itemToTask(item({ id: `itm_t${i}`, at: `${today}${t}` })));
    const events = stamps.map((t, i) => itemToEvent(item({ id: `itm_e${i}`, kind: 'event', status: 'scheduled', at: `${today}${t}` })));
    const keyed = [...stamps.map((t, i) => ({ id: `itm_t${i}`, minute: minuteOf(t) })), ...stamps.map((t, i) => ({ id: `itm_e${i}`, minute: minuteOf(t) }))];
    const expected = keyed.sort((a, b) => a.minute - b.minute).map((e) => e.id);
    const list = buildTodayList(tasks, events, today);
    expect(list.map((e) => recordOf(e.entry).id)).toEqual(expected);
    expect(list.map((e) => e.at)).toEqual(list.map((e) => (recordOf(e.entry).at!.length > 10 ? recordOf(e.entry).at : null)));
  });
});
