// What the archive and the bin list of folders and projects: each folder
// that was put away with its projects under it, then the projects put away
// on their own.

import type { ContainerStatus, Folder, Project } from '../../../shared/bindings';
import { folderTitle } from '../../data/containerNames';

export interface ShelfProject {
  project: Project;
  /** The project itself is active; only its folder was put away. */
  carried: boolean;
}

export interface ShelfGroup {
  folder: Folder | null;
  projects: ShelfProject[];
}

export type ShelfStatus = Extract<ContainerStatus, 'archived' | 'trashed'>;

/** Newest `statusChangedAt` first; rows without a time after every row with one. */
function newestFirst<T extends { statusChangedAt: string | null }>(rows: readonly T[]): T[] {
  return [...rows].sort((a, b) => {
    const x = a.statusChangedAt || null;
    const y = b.statusChangedAt || null;
    if (x === y) return 0;
    if (x === null) return 1;
    if (y === null) return -1;
    return x < y ? 1 : -1;
  });
}

export function shelfGroups(folders: readonly Folder[], projects: readonly Project[], status: ShelfStatus): ShelfGroup[] {
  const shelved = newestFirst(folders.filter((f) => f.status === status));
  const groups: ShelfGroup[] = shelved.map((folder) => ({
    folder,
    projects: newestFirst(projects.filter((p) => p.folderId === folder.id)).map((project) => ({
      project,
      carried: project.status === 'active',
    })),
  }));
  const inGroup = new Set(shelved.map((f) => f.id));
  const alone = newestFirst(
    projects.filter((p) => p.effectiveStatus === status && (p.folderId === null || !inGroup.has(p.folderId))),
  );
  if (alone.length > 0) groups.push({ folder: null, projects: alone.map((project) => ({ project, carried: false })) });
  return groups;
}

/** A stamp as its date and HH:MM, or empty without one. */
export function shelfTime(stamp: string | null | undefined): string {
  if (!stamp) return '';
  return `${stamp.slice(0, 10)} ${stamp.slice(11, 16)}`;
}

/** The page line after a project had to leave a folder that is still away. */
export const leftFolderLine = (folderName: string, place: '归档' | '回收站') =>
  `「${folderTitle(folderName)}」还在${place}里，这个项目已经放到顶层。`;
