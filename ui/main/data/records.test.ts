import { describe, expect, it } from 'vitest';
import type { Item, Project } from '../../shared/bindings';
import { item } from '../../tests/fullItem';
import {
  activeProjectIds,
  buildItemPatch,
  buildSaveInput,
  itemToEvent,
  itemToNote,
  itemToTask,
  recordOf,
  refOf,
  repeatToRrule,
  rruleToRepeat,
  splitItemsByKind,
  tagColorFor,
  type RecordPatch,
  type Repeat,
} from './records';


describe('rruleToRepeat', () => {
  it.each<[string | null, Repeat]>([
    [null, 'none'],
    ['', 'none'],
    ['FREQ=DAILY', 'daily'],
    ['freq=daily', 'daily'],
    [' FREQ = weekly ', 'weekly'],
    ['FREQ=MONTHLY;INTERVAL=1', 'monthly'],
    ['FREQ=YEARLY', 'yearly'],
    ['FREQ=WEEKLY;INTERVAL=2', { every: 2, unit: 'week' }],
    ['INTERVAL=3;FREQ=DAILY', { every: 3, unit: 'day' }],
    ['FREQ=MONTHLY;INTERVAL=12', { every: 12, unit: 'month' }],
    ['FREQ=YEARLY;INTERVAL=02', { every: 2, unit: 'year' }],
    ['FREQ=DAILY;INTERVAL=', 'daily'],
    ['FREQ=DAILY;;', 'daily'],
    ['FREQ=HOURLY;FREQ=DAILY', 'daily'],
    ['FREQ=DAILY;INTERVAL=2;INTERVAL=1', 'daily'],
    ['FREQ=WEEKLY;BYDAY=MO', 'none'],
    ['FREQ=DAILY;COUNT=3', 'none'],
    ['FREQ=DAILY;INTERVAL=0', 'none'],
    ['FREQ=DAILY;INTERVAL=1.5', 'none'],
    ['FREQ=DAILY;INTERVAL=-2', 'none'],
    ['FREQ=DAILY;INTERVAL=two', 'none'],
    ['FREQ=HOURLY', 'none'],
    ['INTERVAL=2', 'none'],
    ['DAILY', 'none'],
  ])('%j reads as %j', (rrule, repeat) => {
    expect(rruleToRepeat(rrule)).toEqual(repeat);
  });
});

describe('repeatToRrule', () => {
  it.each<[Repeat, string | null]>([
    ['none', null],
    ['daily', 'FREQ=DAILY'],
    ['weekly', 'FREQ=WEEKLY'],
    ['monthly', 'FREQ=MONTHLY'],
    ['yearly', 'FREQ=YEARLY'],
    [{ every: 1, unit: 'month' }, 'FREQ=MONTHLY'],
    [{ every: 2, unit: 'day' }, 'FREQ=DAILY;INTERVAL=2'],
    [{ every: 2, unit: 'week' }, 'FREQ=WEEKLY;INTERVAL=2'],
    [{ every: 3, unit: 'year' }, 'FREQ=YEARLY;INTERVAL=3'],
  ])('%j writes %j and reads back the same repeat', (repeat, rrule) => {
    expect(repeatToRrule(repeat)).toBe(rrule);
    const expected = typeof repeat === 'object' && repeat.every === 1 ? 'monthly' : repeat;
    expect(rruleToRepeat(rrule)).toEqual(expected);
  });
});

describe('wire items to page records', () => {
  it('a task keeps its fields, reads its repeat and drops the attachment owner', () => {
    const task = itemToTask(item());
    expect(task).toEqual({
      id: 'itm_0190f0a1b2c37d4e8f901234567890ab',
      at: '2026-08-01T10:00',
      duration: 30,
      projectId: 'prj_0190f0a1b2c37d4e8f901234567890ac',
      title: '写周报',
      body: '要点',
      tagIds: ['tag_1'],
      peopleIds: ['psn_1'],
      attachments: [
        {
          id: 'att_1',
          name: 'a.png',
          mime: 'image/png',
          size: 12,
          previewUrl: 'data:image/png;base64,AA==',
          addedAt: '2026-08-01T09:00',
        },
      ],
      ord: 3,
      createdAt: '2026-07-30T08:00',
      updatedAt: '2026-07-31T08:00',
      deletedAt: null,
      deletedWithParent: false,
      status: 'open',
      starred: true,
      repeat: { every: 2, unit: 'week' },
      reminder: { rule: 'minutesBefore', minutes: 60 },
    });
  });

  it('copies the lists rather than sharing them', () => {
    const source = item();
    const task = itemToTask(source);
    task.tagIds.push('tag_2');
    task.peopleIds.push('psn_2');
    expect(source.tagIds).toEqual(['tag_1']);
    expect(source.peopleIds).toEqual(['psn_1']);
  });

  it.each([
    ['done', 'done'],
    ['open', 'open'],
    ['scheduled', 'open'],
  ] as const)('task status %s reads as %s', (wire, page) => {
    expect(itemToTask(item({ status: wire })).status).toBe(page);
  });

  it.each([
    ['cancelled', 'cancelled'],
    ['scheduled', 'scheduled'],
    ['open', 'scheduled'],
  ] as const)('event status %s reads as %s', (wire, page) => {
    expect(itemToEvent(item({ kind: 'event', status: wire })).status).toBe(page);
  });

  it('notes carry a star but no status, repeat or reminder; events no star or reminder', () => {
    const note = itemToNote(item({ kind: 'note' }));
    expect(note.starred).toBe(true);
    expect(['status', 'repeat', 'reminder'].filter((k) => k in note)).toEqual([]);
    const event = itemToEvent(item({ kind: 'event', starred: false, status: 'scheduled' }));
    expect(['starred', 'reminder'].filter((k) => k in event)).toEqual([]);
    expect(event.repeat).toEqual({ every: 2, unit: 'week' });
  });

  it('splitItemsByKind sorts in one pass and keeps the order', () => {
    const items = [
      item({ id: 'itm_a', kind: 'note' }),
      item({ id: 'itm_b', kind: 'todo' }),
      item({ id: 'itm_c', kind: 'event' }),
      item({ id: 'itm_d', kind: 'todo' }),
      item({ id: 'itm_e', kind: 'note' }),
    ];
    const { tasks, notes, events } = splitItemsByKind(items);
    expect(tasks.map((t) => t.id)).toEqual(['itm_b', 'itm_d']);
    expect(notes.map((n) => n.id)).toEqual(['itm_a', 'itm_e']);
    expect(events.map((e) => e.id)).toEqual(['itm_c']);
  });

  // Every nested value, for a check that nothing is left unfrozen.
  const valuesIn = (value: unknown): object[] =>
    typeof value === 'object' && value !== null ? [value, ...Object.values(value).flatMap(valuesIn)] : [];

  it.each<[string, Partial<Item>]>([
    ['a task with lists, an attachment, a reminder and an interval repeat', {}],
    ['a done task, plain repeat, no reminder', { status: 'done', rrule: 'FREQ=DAILY', reminder: null }],
    ['a task with an unreadable repeat and a reminder at the moment', { rrule: 'FREQ=DAILY;BYDAY=MO', reminder: { rule: 'onDue' } }],
    ['a task with empty lists, in the inbox, binned', { tagIds: [], peopleIds: [], attachments: [], projectId: null, deletedAt: '2026-08-02T08:00', deletedWithParent: true }],
    ['a note', { kind: 'note', rrule: null, reminder: null }],
    ['a note with two attachments', { kind: 'note', attachments: [item().attachments[0]!, { ...item().attachments[0]!, id: 'att_2', previewUrl: null }] }],
    ['a cancelled event', { kind: 'event', status: 'cancelled' }],
    ['a scheduled event without a repeat', { kind: 'event', status: 'scheduled', rrule: null, starred: false, reminder: null }],
  ])('splitItemsByKind makes %s as the copying readers do, frozen all through', (_name, over) => {
    const source = item(over);
    const copied = { todo: itemToTask, note: itemToNote, event: itemToEvent }[source.kind](structuredClone(source));
    const { tasks, notes, events } = splitItemsByKind([source]);
    const made = [...tasks, ...notes, ...events];
    expect(made).toHaveLength(1);
    expect(made[0]).toStrictEqual(copied);
    expect(Object.keys(made[0]!)).toEqual(Object.keys(copied));
    expect(valuesIn(made[0]).filter((v) => !Object.isFrozen(v))).toEqual([]);
  });

  it('gives records that name the same tags or people one frozen list, and others their own', () => {
    const { tasks, notes } = splitItemsByKind([
      item({ id: 'itm_1', tagIds: ['tag_a'], peopleIds: ['per_a', 'per_b'] }),
      item({ id: 'itm_2', kind: 'note', tagIds: ['tag_a'], peopleIds: ['per_a', 'per_b'] }),
      item({ id: 'itm_3', tagIds: ['tag_b'], peopleIds: ['per_b', 'per_a'] }),
      // Joined, these would read as the two-person list above.
      item({ id: 'itm_4', tagIds: ['tag_a\ntag_b'], peopleIds: ['per_a\nper_b'] }),
      item({ id: 'itm_5', tagIds: ['tag_a', 'tag_b'], peopleIds: [] }),
    ]);
    const [one, three, four, five] = tasks;
    const [two] = notes;
    expect([one, two, three, four, five].map((r) => [r!.tagIds, r!.peopleIds])).toEqual([
      [['tag_a'], ['per_a', 'per_b']],
      [['tag_a'], ['per_a', 'per_b']],
      [['tag_b'], ['per_b', 'per_a']],
      [['tag_a\ntag_b'], ['per_a\nper_b']],
      [['tag_a', 'tag_b'], []],
    ]);
    expect(two!.tagIds).toBe(one!.tagIds);
    expect(two!.peopleIds).toBe(one!.peopleIds);
    expect(three!.peopleIds).not.toBe(one!.peopleIds);
    expect(four!.peopleIds).not.toBe(one!.peopleIds);
    expect(five!.tagIds).not.toBe(four!.tagIds);
    for (const record of [one, two, three, four, five]) expect([record!.tagIds, record!.peopleIds].every((l) => Object.isFrozen(l))).toBe(true);
  });

  it.each<[string, string[][]]>([
    ['the same list in a row', [['a'], ['a'], ['a']]],
    ['another list between', [['a'], ['b'], ['a'], ['b']]],
    ['a list that starts as the last one', [['a'], ['a', 'b'], ['a'], ['a', 'b']]],
    ['a list that ends as the last one', [['b'], ['a', 'b'], ['b'], ['a', 'b']]],
    ['no tags between', [['a'], [], ['a'], []]],
  ])('with %s, each record keeps its tags, and equal lists are one', (_name, lists) => {
    const { tasks } = splitItemsByKind(lists.map((tagIds, i) => item({ id: `itm_${i}`, tagIds })));
    expect(tasks.map((t) => t.tagIds)).toEqual(lists);
    tasks.forEach((t, i) =>
      tasks.forEach((u, j) => expect(t.tagIds === u.tagIds).toBe(lists[i]!.join() === lists[j]!.join())),
    );
  });

  it('entry accessors give the record and its reference', () => {
    const note = itemToNote(item({ kind: 'note' }));
    const entry = { kind: 'note', note } as const;
    expect(recordOf(entry)).toBe(note);
    expect(refOf(entry)).toEqual({ kind: 'note', id: note.id });
  });
});

describe('buildItemPatch', () => {
  it.each<[string, RecordPatch, object]>([
    ['only bookkeeping fields', { updatedAt: '2026-08-01T10:00', ord: 4, createdAt: 'x', attachments: [] }, {}],
    ['the time cleared', { at: null, duration: null }, { at: null, duration: null }],
    ['moved to the inbox', { projectId: null }, { projectId: null }],
    ['a repeat of none', { repeat: 'none' }, { rrule: null }],
    ['a repeat', { repeat: { every: 2, unit: 'week' } }, { rrule: 'FREQ=WEEKLY;INTERVAL=2' }],
    ['the reminder cleared', { reminder: null }, { reminder: null }],
    ['a reminder', { reminder: { rule: 'daysBefore', days: 2 } }, { reminder: { rule: 'daysBefore', days: 2 } }],
    ['status and star', { status: 'done', starred: false }, { status: 'done', starred: false }],
    ['title and body', { title: '新标题', body: '' }, { title: '新标题', body: '' }],
    ['undefined values', { status: undefined, repeat: undefined, title: undefined, at: undefined }, {}],
    ['tags, people and bin state', { tagIds: [], peopleIds: [], deletedAt: null, deletedWithParent: false }, {}],
  ])('%s', (_, patch, expected) => {
    expect(buildItemPatch(patch)).toStrictEqual(expected);
  });

  it('keeps the keys that clear a field in the JSON sent', () => {
    expect(JSON.stringify(buildItemPatch({ at: null, repeat: 'none', title: 'x' }))).toBe(
      '{"title":"x","at":null,"rrule":null}',
    );
  });
});

describe('buildSaveInput', () => {
  it.each<[string, RecordPatch, object | null]>([
    ['nothing that travels', { updatedAt: '2026-08-01T10:00' }, null],
    ['an empty patch', {}, null],
    ['binned', { deletedAt: '2026-08-01T10:00', deletedWithParent: false }, { deleted: true }],
    ['taken out of the bin', { deletedAt: null, deletedWithParent: false }, { deleted: false }],
    ['all tags removed', { tagIds: [] }, { tagIds: [] }],
    ['people set', { peopleIds: ['psn_1'] }, { peopleIds: ['psn_1'] }],
    [
      'fields with tags',
      { title: 'x', tagIds: ['tag_1'], updatedAt: 'y' },
      { patch: { title: 'x' }, tagIds: ['tag_1'] },
    ],
  ])('%s', (_, patch, expected) => {
    expect(buildSaveInput(patch)).toStrictEqual(expected);
  });

  it('copies the tag list', () => {
    const tagIds = ['tag_1'];
    const input = buildSaveInput({ tagIds });
    tagIds.push('tag_2');
    expect(input?.tagIds).toEqual(['tag_1']);
  });
});

describe('small helpers', () => {
  it('active projects are those whose effective status is active', () => {
    const project = (id: string, status: Project['status'], effectiveStatus: Project['effectiveStatus']): Project => ({
      id,
      folderId: null,
      name: id,
      status,
      effectiveStatus,
      statusChangedAt: '2026-08-01T10:00',
      ord: 0,
      createdAt: '2026-08-01T10:00',
      updatedAt: '2026-08-01T10:00',
    });
    const ids = activeProjectIds([
      project('prj_a', 'active', 'active'),
      project('prj_b', 'active', 'archived'),
      project('prj_c', 'archived', 'archived'),
      project('prj_d', 'active', 'trashed'),
    ]);
    expect([...ids]).toEqual(['prj_a']);
  });

  it.each([
    [0, 'blue'],
    [1, 'purple'],
    [5, 'green'],
    [6, 'blue'],
    [13, 'purple'],
  ])('with %i tags the next one is %s', (count, color) => {
    expect(tagColorFor(count)).toBe(color);
  });
});
