// Every change the sidebar and the container headers make to folders and
// projects. Each command is awaited before the next; failures reject to the
// caller and the rows stay as the last load showed them.

import type { Folder, Project } from '../../shared/bindings';
import { commandClient, unwrapResult } from '../../shared/client';
import { nowStamp } from './dates';
import { loadSlices, reloadsAfter, type PageStore } from './pageStore';
import {
  createFolder,
  createProject,
  deleteProject,
  moveProject,
  purgeFolder,
  purgeProject,
  renameFolder,
  renameProject,
  restoreProject,
  setFolderCollapsed,
  setFolderStatus,
  setProjectStatus,
} from './recordCommands';
import { folderProjects, topOrderIds } from './sidebarRows';

export interface ContainerRef {
  kind: 'folder' | 'project';
  id: string;
}

export interface RestoreResult {
  /** The project had to leave a folder that is not active. */
  movedOut: boolean;
  leftFolderName: string;
}

export interface SidebarActions {
  createFolder(): Promise<string>;
  createProject(folderId: string | null): Promise<string>;
  rename(ref: ContainerRef, name: string): Promise<void>;
  archive(ref: ContainerRef): Promise<void>;
  trash(ref: ContainerRef): Promise<void>;
  restore(ref: ContainerRef): Promise<RestoreResult>;
  purge(ref: ContainerRef): Promise<void>;
  moveToFolder(projectId: string, folderId: string | null): Promise<void>;
  discardNew(ref: ContainerRef): Promise<void>;
  setCollapsed(folderId: string, collapsed: boolean): Promise<void>;
}

interface FreshLists {
  folders: Folder[];
  projects: Project[];
}

// Read from the core, not the store: the store may be behind a write.
async function freshLists(): Promise<FreshLists> {
  const [folders, projects] = await unwrapResult(commandClient.listSidebar());
  return { folders, projects };
}

/**
 * Runs the rest of an operation whose first write has landed, and reads the
 * lists back even when a later step fails, so the rows show what the core
 * now holds; the failure still goes to the caller.
 */
export async function afterWrite(rest: () => Promise<unknown>, reload: () => Promise<void>): Promise<void> {
  try {
    await rest();
  } finally {
    await reload();
  }
}

const reorder = (ids: string[]) => unwrapResult(commandClient.reorderSidebar(ids));

/** The ordered list a project joins: the top level, or the folder's active projects. */
const targetList = (lists: FreshLists, folderId: string | null): string[] =>
  folderId === null ? topOrderIds(lists.folders, lists.projects) : folderProjects(folderId, lists.projects).map((p) => p.id);

export function sidebarActions(store: PageStore): SidebarActions {
  const reloadSidebar = () => loadSlices(reloadsAfter.sidebar, store);
  const reloadAll = () => loadSlices(reloadsAfter.sidebarAndRecords, store);

  return {
    async createFolder() {
      const now = nowStamp();
      const lists = await freshLists();
      const id = await createFolder('', now);
      await afterWrite(() => reorder([id, ...topOrderIds(lists.folders, lists.projects)]), reloadSidebar);
      return id;
    },

    async createProject(folderId) {
      const now = nowStamp();
      const lists = await freshLists();
      const id = await createProject('', folderId, now);
      await afterWrite(() => reorder([id, ...targetList(lists, folderId)]), reloadSidebar);
      return id;
    },

    async rename(ref, name) {
      const now = nowStamp();
      await (ref.kind === 'folder' ? renameFolder(ref.id, name, now) : renameProject(ref.id, name, now));
      await reloadSidebar();
    },

    async archive(ref) {
      const now = nowStamp();
      await (ref.kind === 'folder'
        ? setFolderStatus(ref.id, 'archived', now)
        : setProjectStatus(ref.id, 'archived', now));
      await reloadSidebar();
    },

    async trash(ref) {
      const now = nowStamp();
      await (ref.kind === 'folder' ? setFolderStatus(ref.id, 'trashed', now) : deleteProject(ref.id, now));
      await reloadAll();
    },

    async restore(ref) {
      const now = nowStamp();
      if (ref.kind === 'folder') {
        await setFolderStatus(ref.id, 'active', now);
        await reloadAll();
        return { movedOut: false, leftFolderName: '' };
      }
      const lists = await freshLists();
      const project = lists.projects.find((p) => p.id === ref.id);
      if (!project) throw new Error(`no project with id ${ref.id}`);
      const folder = project.folderId === null ? undefined : lists.folders.find((f) => f.id === project.folderId);
      const movedOut = folder !== undefined && folder.status !== 'active';
      await afterWrite(async () => {
        if (movedOut) {
          // Back into a folder that is still away it would stay hidden: take it to the top level, last.
          await moveProject(project.id, null, now);
          await reorder([...topOrderIds(lists.folders, lists.projects), project.id]);
        }
        await (project.status === 'trashed'
          ? restoreProject(project.id, now)
          : setProjectStatus(project.id, 'active', now));
      }, reloadAll);
      return { movedOut, leftFolderName: movedOut ? (folder?.name ?? '') : '' };
    },

    async purge(ref) {
      const now = nowStamp();
      if (ref.kind === 'project') {
        await purgeProject(ref.id, now);
      } else {
        const lists = await freshLists();
        await afterWrite(async () => {
          for (const project of lists.projects.filter((p) => p.folderId === ref.id)) await purgeProject(project.id, now);
          await purgeFolder(ref.id, now);
        }, reloadAll);
        return;
      }
      await reloadAll();
    },

    async moveToFolder(projectId, folderId) {
      const now = nowStamp();
      const lists = await freshLists();
      await moveProject(projectId, folderId, now);
      await afterWrite(() => reorder([...targetList(lists, folderId).filter((id) => id !== projectId), projectId]), reloadSidebar);
    },

    async discardNew(ref) {
      const now = nowStamp();
      await (ref.kind === 'folder' ? purgeFolder(ref.id, now) : purgeProject(ref.id, now));
      await reloadSidebar();
    },

    async setCollapsed(folderId, collapsed) {
      await setFolderCollapsed(folderId, collapsed);
      await reloadSidebar();
    },
  };
}
