import { describe, expect, it } from 'vitest';
import { item } from '../../tests/fakeCore';
import { itemToEvent, itemToNote, itemToTask, type RecordEntry } from './records';
import { findMentionTargets } from './findMentionTargets';

const entries: RecordEntry[] = [
  { kind: 'task', task: itemToTask(item({ id: 'itm_a', title: 'Zeta 周报', projectId: 'prj_work' })) },
  { kind: 'note', note: itemToNote(item({ id: 'itm_b', kind: 'note', title: 'alpha 笔记', projectId: null })) },
  { kind: 'event', event: itemToEvent(item({ id: 'itm_c', kind: 'event', title: 'Beta 会议', projectId: 'prj_home' })) },
];
const people = [{ id: 'psn_1', name: 'Alice' }];
const projectNames = new Map([
  ['prj_work', 'Work'],
  ['prj_home', 'Home'],
  ['prj_old', 'Archived alpha'],
]);

const titles = (query: string, projectId: string | null, limit?: number) =>
  findMentionTargets({ items: entries, people, projectId, projectNames, query, limit }).map((t) => t.title);

describe('findMentionTargets', () => {
  it.each<[string, string, string | null, string[]]>([
    ['nearby first, then by title', '', 'prj_work', ['Work', 'Zeta 周报', 'Alice', 'alpha 笔记', 'Archived alpha', 'Beta 会议', 'Home']],
    ['inbox records are near the inbox', '', null, ['alpha 笔记', 'Alice', 'Archived alpha', 'Beta 会议', 'Home', 'Work', 'Zeta 周报']],
    ['the trimmed, lower-cased query is looked for in the title', '  ALP ', null, ['alpha 笔记', 'Archived alpha']],
    ['Chinese queries', '周', 'prj_home', ['Zeta 周报']],
    ['no hit', 'xyz', null, []],
  ])('%s', (_, query, projectId, expected) => {
    expect(titles(query, projectId)).toEqual(expected);
  });

  it('keeps at most the limit, eight by default', () => {
    const many = Array.from({ length: 12 }, (_, i) => ({
      kind: 'task' as const,
      task: itemToTask(item({ id: `itm_${i}`, title: `任务 ${String(i).padStart(2, '0')}` })),
    }));
    const found = findMentionTargets({ items: many, people: [], projectId: null, projectNames: new Map(), query: '任务' });
    expect(found.map((t) => t.title)).toEqual(Array.from({ length: 8 }, (_, i) => `任务 0${i}`));
    expect(titles('', null, 2)).toHaveLength(2);
  });

  it('gives each target its reference and the project name of records in a project', () => {
    const found = findMentionTargets({ items: entries, people, projectId: null, projectNames, query: '' });
    expect(found.find((t) => t.title === 'Zeta 周报')).toEqual({
      ref: { kind: 'task', id: 'itm_a' },
      title: 'Zeta 周报',
      projectName: 'Work',
      nearby: false,
    });
    expect(found.find((t) => t.title === 'Alice')).toEqual({ ref: { kind: 'person', id: 'psn_1' }, title: 'Alice', projectName: null, nearby: false });
    expect(found.find((t) => t.title === 'Archived alpha')?.ref).toEqual({ kind: 'project', id: 'prj_old' });
  });
});

describe('findMentionTargets over many records', () => {
  // Titles that repeat, in and out of the project, in no order: ties must keep the order of the records.
  const many: RecordEntry[] = Array.from({ length: 300 }, (_, i) => ({
    kind: 'task' as const,
    task: itemToTask(item({ id: `itm_${i}`, title: `${['周报', 'Alpha', 'alpha', '会议', 'Beta'][(i * 7) % 5]} ${(i * 13) % 17}`, projectId: i % 3 === 0 ? 'prj_work' : null })),
  }));
  const query = (q: string, limit?: number) => ({ items: many, people, projectId: 'prj_work', projectNames, query: q, limit });
  // Every target in order, as a stable sort of all of them gives it.
  const collator = new Intl.Collator();
  const sorted = (q: string) => {
    const all = findMentionTargets(query(q, Number.MAX_SAFE_INTEGER));
    const again = [...all].sort((a, b) => Number(b.nearby) - Number(a.nearby) || collator.compare(a.title, b.title));
    expect(again).toEqual(all);
    return all;
  };

  it.each<[string, number | undefined]>([
    ['', undefined],
    ['', 1],
    ['', 40],
    ['alpha', 5],
    ['周报 1', 3],
    ['beta', 500],
  ])('query %j, limit %s: the first of the whole order', (q, limit) => {
    const found = findMentionTargets(query(q, limit));
    const whole = sorted(q);
    expect(found.map((t) => t.ref.id)).toEqual(whole.slice(0, limit ?? 8).map((t) => t.ref.id));
  });
});
