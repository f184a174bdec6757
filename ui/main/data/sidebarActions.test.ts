import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { folder, fakeSidebarCore, project } from '../../tests/fakeSidebarCore';
import { makePageStore } from './pageStore';
import { sidebarActions } from './sidebarActions';

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2026, 7, 1, 9, 30));
});
afterEach(() => vi.useRealTimers());

function setup(...args: Parameters<typeof fakeSidebarCore>) {
  const core = fakeSidebarCore(...args);
  const store = makePageStore();
  return { core, store, actions: sidebarActions(store) };
}

describe('sidebarActions', () => {
  it('creates a folder first in the top order, folders before projects of equal ord, and reloads the sidebar', async () => {
    const { core, store, actions } = setup(
      [folder({ id: 'fld_a', ord: 1 }), folder({ id: 'fld_old', ord: 0, status: 'archived' })],
      [project({ id: 'prj_top', ord: 1 }), project({ id: 'prj_in', folderId: 'fld_a', ord: 0 })],
    );
    const id = await actions.createFolder();
    expect(core.argsOf('create_folder')).toEqual([{ name: '', now: '2026-08-01T09:30' }]);
    expect(core.argsOf('reorder_sidebar')).toEqual([{ orderedIds: [id, 'fld_a', 'prj_top'] }]);
    expect(core.names().filter((n) => n === 'list_sidebar')).toHaveLength(2);
    expect(store.getState().folder.items.map((f) => f.id)).toContain(id);
  });

  it("creates a project first among the folder's active projects", async () => {
    const { core, actions } = setup(
      [folder({ id: 'fld_a' })],
      [
        project({ id: 'prj_2', folderId: 'fld_a', ord: 2 }),
        project({ id: 'prj_1', folderId: 'fld_a', ord: 1 }),
        project({ id: 'prj_gone', folderId: 'fld_a', ord: 0, status: 'trashed' }),
      ],
    );
    const id = await actions.createProject('fld_a');
    expect(core.argsOf('create_project')).toEqual([{ name: '', folderId: 'fld_a', now: '2026-08-01T09:30' }]);
    expect(core.argsOf('reorder_sidebar')).toEqual([{ orderedIds: [id, 'prj_1', 'prj_2'] }]);
  });

  it('moves a project to the end of the target list', async () => {
    const { core, actions } = setup(
      [folder({ id: 'fld_a', ord: 0 })],
      [project({ id: 'prj_x', folderId: 'fld_a', ord: 0 }), project({ id: 'prj_top', ord: 1 })],
    );
    await actions.moveToFolder('prj_x', null);
    expect(core.argsOf('move_project')).toEqual([{ id: 'prj_x', folderId: null, now: '2026-08-01T09:30' }]);
    expect(core.argsOf('reorder_sidebar')).toEqual([{ orderedIds: ['fld_a', 'prj_top', 'prj_x'] }]);
  });

  it('restores an archived project out of a still archived folder to the end of the top level', async () => {
    const { core, actions } = setup(
      [folder({ id: 'fld_arch', name: '旧事', status: 'archived' }), folder({ id: 'fld_a', ord: 2 })],
      [project({ id: 'prj_x', folderId: 'fld_arch', status: 'archived' }), project({ id: 'prj_top', ord: 3 })],
    );
    await expect(actions.restore({ kind: 'project', id: 'prj_x' })).resolves.toEqual({
      movedOut: true,
      leftFolderName: '旧事',
    });
    expect(core.argsOf('move_project')).toEqual([{ id: 'prj_x', folderId: null, now: '2026-08-01T09:30' }]);
    expect(core.argsOf('reorder_sidebar')).toEqual([{ orderedIds: ['fld_a', 'prj_top', 'prj_x'] }]);
    expect(core.argsOf('set_project_status')).toEqual([{ id: 'prj_x', status: 'active', now: '2026-08-01T09:30' }]);
    expect(core.names()).toContain('list_all_items');
  });

  it.each([
    ['a binned project in an active folder stays and is restored', 'trashed', 'active', 'restore_project'],
    ['an archived project whose folder is unknown stays and is set active', 'archived', null, 'set_project_status'],
  ])('%s', async (_name, status, folderStatus, command) => {
    const { core, actions } = setup(
      folderStatus ? [folder({ id: 'fld_a', status: folderStatus as 'active' })] : [],
      [project({ id: 'prj_x', folderId: 'fld_a', status: status as 'trashed' })],
    );
    await expect(actions.restore({ kind: 'project', id: 'prj_x' })).resolves.toEqual({ movedOut: false, leftFolderName: '' });
    expect(core.names()).not.toContain('move_project');
    expect(core.argsOf(command)).toHaveLength(1);
  });

  it('fails to restore a project the core does not list', async () => {
    const { core, actions } = setup();
    await expect(actions.restore({ kind: 'project', id: 'prj_none' })).rejects.toThrow('no project with id prj_none');
    expect(core.names()).not.toContain('restore_project');
  });

  it("purges every project naming the folder, of any status, one after another, then the folder", async () => {
    const { core, actions } = setup(
      [folder({ id: 'fld_a' })],
      [
        project({ id: 'prj_1', folderId: 'fld_a' }),
        project({ id: 'prj_2', folderId: 'fld_a', status: 'trashed' }),
        project({ id: 'prj_other' }),
      ],
    );
    await actions.purge({ kind: 'folder', id: 'fld_a' });
    const writes = core.calls.filter((c) => c.cmd.startsWith('purge_')).map((c) => [c.cmd, c.args.id]);
    expect(writes).toEqual([
      ['purge_project', 'prj_1'],
      ['purge_project', 'prj_2'],
      ['purge_folder', 'fld_a'],
    ]);
    expect(core.projects.map((p) => p.id)).toEqual(['prj_other']);
  });

  it.each([
    ['folder', 'set_folder_status', { id: 'fld_a', status: 'trashed', now: '2026-08-01T09:30' }],
    ['project', 'delete_project', { id: 'prj_1', now: '2026-08-01T09:30' }],
  ] as const)('bins a %s and reloads the records too', async (kind, command, args) => {
    const { core, actions } = setup([folder({ id: 'fld_a' })], [project({ id: 'prj_1' })]);
    await actions.trash({ kind, id: kind === 'folder' ? 'fld_a' : 'prj_1' });
    expect(core.argsOf(command)).toEqual([args]);
    expect(core.names().filter((n) => n === 'list_all_items')).toHaveLength(1);
  });

  it('a failed reorder after a create still shows the new row and rejects to the caller', async () => {
    const { core, store, actions } = setup();
    core.handlers.reorder_sidebar = () => {
      throw { code: 'db', message: '数据库忙', retryable: true };
    };
    await expect(actions.createFolder()).rejects.toMatchObject({ name: 'AppCallError', code: 'db' });
    expect(store.getState().folder.items).toHaveLength(1);
  });

  it('a failed rename rejects and reads nothing back', async () => {
    const { core, actions } = setup([folder({ id: 'fld_a' })]);
    core.handlers.rename_folder = () => {
      throw { code: 'notFound', message: '找不到', retryable: false };
    };
    await expect(actions.rename({ kind: 'folder', id: 'fld_a' }, '新名')).rejects.toThrow('找不到');
    expect(core.names()).toEqual(['rename_folder']);
  });
});
