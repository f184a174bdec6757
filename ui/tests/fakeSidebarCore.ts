// Folders and projects in memory for the sidebar's commands, on top of the
// fake core's records. It applies writes plainly and checks nothing the
// real core would validate.

import type { Folder, Item, Project } from '../shared/bindings';
import { fakeCore } from './fakeCore';

export function folder(over: Partial<Folder> = {}): Folder {
  return {
    id: 'fld_1',
    name: '工作',
    status: 'active',
    statusChangedAt: '2026-07-30T08:00',
    collapsed: false,
    ord: 0,
    createdAt: '2026-07-30T08:00',
    updatedAt: '2026-07-30T08:00',
    ...over,
  };
}

export function project(over: Partial<Project> = {}): Project {
  return {
    id: 'prj_1',
    folderId: null,
    name: '周报',
    status: 'active',
    effectiveStatus: over.status ?? 'active',
    statusChangedAt: '2026-07-30T08:00',
    ord: 0,
    createdAt: '2026-07-30T08:00',
    updatedAt: '2026-07-30T08:00',
    ...over,
  };
}

export function fakeSidebarCore(folders: Folder[] = [], projects: Project[] = [], items: Item[] = []) {
  const core = fakeCore(items);
  let next = 500;
  const findFolder = (id: unknown) => folders.find((f) => f.id === id) ?? raise(id);
  const findProject = (id: unknown) => projects.find((p) => p.id === id) ?? raise(id);
  function raise(id: unknown): never {
    throw { code: 'notFound', message: `找不到：${String(id)}`, retryable: false };
  }
  const effective = () => {
    for (const p of projects) {
      const f = folders.find((x) => x.id === p.folderId);
      p.effectiveStatus = p.status === 'active' && f && f.status !== 'active' ? f.status : p.status;
    }
  };
  Object.assign(core.handlers, {
    list_sidebar: () => (effective(), structuredClone([folders, projects])),
    create_folder: ({ name }: Record<string, unknown>) => {
      const id = `fld_${next++}`;
      folders.push(folder({ id, name: String(name), ord: 99 }));
      return id;
    },
    create_project: ({ name, folderId }: Record<string, unknown>) => {
      const id = `prj_${next++}`;
      projects.push(project({ id, name: String(name), folderId: (folderId as string | null) ?? null, ord: 99 }));
      return id;
    },
    rename_folder: ({ id, name }: Record<string, unknown>) => ((findFolder(id).name = String(name)), null),
    rename_project: ({ id, name }: Record<string, unknown>) => ((findProject(id).name = String(name)), null),
    set_folder_status: ({ id, status }: Record<string, unknown>) => ((findFolder(id).status = status as Folder['status']), null),
    set_project_status: ({ id, status }: Record<string, unknown>) =>
      ((findProject(id).status = status as Project['status']), null),
    set_folder_collapsed: ({ id, collapsed }: Record<string, unknown>) => ((findFolder(id).collapsed = Boolean(collapsed)), null),
    delete_project: ({ id }: Record<string, unknown>) => ((findProject(id).status = 'trashed'), null),
    restore_project: ({ id }: Record<string, unknown>) => ((findProject(id).status = 'active'), null),
    move_project: ({ id, folderId }: Record<string, unknown>) =>
      ((findProject(id).folderId = (folderId as string | null) ?? null), null),
    purge_project: ({ id }: Record<string, unknown>) => (projects.splice(projects.indexOf(findProject(id)), 1), null),
    purge_folder: ({ id }: Record<string, unknown>) => (folders.splice(folders.indexOf(findFolder(id)), 1), null),
    reorder_sidebar: ({ orderedIds }: Record<string, unknown>) => {
      (orderedIds as string[]).forEach((id, ord) => {
        const row = folders.find((f) => f.id === id) ?? projects.find((p) => p.id === id);
        if (row) row.ord = ord;
      });
      return null;
    },
  });
  /** The arguments of every call to one command, in order. */
  const argsOf = (cmd: string) => core.calls.filter((c) => c.cmd === cmd).map((c) => c.args);
  return { ...core, folders, projects, argsOf };
}
