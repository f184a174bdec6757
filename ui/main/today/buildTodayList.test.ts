import { describe, expect, it } from 'vitest';
import { item } from '../../tests/fakeCore';
import { itemToEvent, itemToTask, recordOf } from '../records';
import { buildTodayList } from './buildTodayList';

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
});
