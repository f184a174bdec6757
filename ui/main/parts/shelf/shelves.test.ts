import { describe, expect, it } from 'vitest';
import type { Folder, Project } from '../../../shared/bindings';
import { folder, project } from '../../../tests/fakeSidebarCore';
import { itemToEvent, itemToNote, itemToTask } from '../../data/records';
import { item } from '../../../tests/fakeCore';
import { trashEntries } from '../../data/trashEntries';
import { shelfGroups, shelfTime } from './shelfGroups';

/** A group as folder id (or "-") and its projects, carried ones marked "+". */
const shape = (folders: Folder[], projects: Project[], status: 'archived' | 'trashed') =>
  shelfGroups(folders, projects, status).map(
    (g) => `${g.folder?.id ?? '-'}: ${g.projects.map((p) => p.project.id + (p.carried ? '+' : '')).join(' ')}`,
  );

describe('shelfGroups', () => {
  it.each<[string, Folder[], Project[], 'archived' | 'trashed', string[]]>([
    [
      'a project archived alone inside an active folder goes to the group without folder',
      [folder({ id: 'fld_w' })],
      [project({ id: 'prj_a', folderId: 'fld_w', status: 'archived' }), project({ id: 'prj_b', folderId: 'fld_w' })],
      'archived',
      ['-: prj_a'],
    ],
    [
      'an active project inside an archived folder shows under it, carried',
      [folder({ id: 'fld_w', status: 'archived' })],
      [project({ id: 'prj_a', folderId: 'fld_w', effectiveStatus: 'archived' })],
      'archived',
      ['fld_w: prj_a+'],
    ],
    [
      'a binned folder holds its carried project and one binned on its own; a top-level binned project follows',
      [folder({ id: 'fld_w', status: 'trashed' })],
      [
        project({ id: 'prj_c', folderId: 'fld_w', effectiveStatus: 'trashed', statusChangedAt: '2026-07-01T08:00' }),
        project({ id: 'prj_o', folderId: 'fld_w', status: 'trashed', statusChangedAt: '2026-07-31T08:00' }),
        project({ id: 'prj_t', status: 'trashed' }),
      ],
      'trashed',
      ['fld_w: prj_o prj_c+', '-: prj_t'],
    ],
    [
      'folders and lone projects newest first, those without a time last; other shelves and active ones stay out',
      [
        folder({ id: 'fld_old', status: 'archived', statusChangedAt: '2026-06-01T08:00' }),
        folder({ id: 'fld_none', status: 'archived', statusChangedAt: '' }),
        folder({ id: 'fld_new', status: 'archived', statusChangedAt: '2026-07-01T08:00' }),
        folder({ id: 'fld_bin', status: 'trashed' }),
        folder({ id: 'fld_act' }),
      ],
      [
        project({ id: 'prj_none', status: 'archived', statusChangedAt: '' }),
        project({ id: 'prj_new', status: 'archived', statusChangedAt: '2026-07-02T08:00' }),
        project({ id: 'prj_bin', status: 'trashed' }),
        project({ id: 'prj_act' }),
      ],
      'archived',
      ['fld_new: ', 'fld_old: ', 'fld_none: ', '-: prj_new prj_none'],
    ],
    ['nothing put away gives no groups', [folder()], [project()], 'archived', []],
  ])('%s', (_, folders, projects, status, expected) => {
    expect(shape(folders, projects, status)).toEqual(expected);
  });

  it.each([
    ['2026-08-01T09:05:30', '2026-08-01 09:05'],
    ['2026-08-01T09:05', '2026-08-01 09:05'],
    [null, ''],
  ])('shows the time %s as "%s"', (stamp, shown) => {
    expect(shelfTime(stamp)).toBe(shown);
  });
});

describe('trashEntries', () => {
  it('lists the records binned on their own, newest first, across the kinds', () => {
    const tasks = [
      itemToTask(item({ id: 'itm_t1', title: '旧', deletedAt: '2026-07-01T08:00' })),
      itemToTask(item({ id: 'itm_kept' })),
      itemToTask(item({ id: 'itm_with', deletedAt: '2026-08-01T08:00', deletedWithParent: true })),
    ];
    const notes = [itemToNote(item({ id: 'itm_n1', kind: 'note', title: '', deletedAt: '2026-07-31T22:10' }))];
    const events = [itemToEvent(item({ id: 'itm_e1', kind: 'event', title: '会', deletedAt: '2026-07-31T22:11' }))];
    expect(trashEntries(tasks, notes, events)).toEqual([
      { ref: { kind: 'event', id: 'itm_e1' }, title: '会', at: '2026-07-31T22:11' },
      { ref: { kind: 'note', id: 'itm_n1' }, title: '', at: '2026-07-31T22:10' },
      { ref: { kind: 'task', id: 'itm_t1' }, title: '旧', at: '2026-07-01T08:00' },
    ]);
  });
});
