// The rows the sidebar tree shows: active folders and top-level projects on
// one axis by `ord`, each open folder followed by its active projects.

import type { Folder, Project } from '../../shared/bindings';

export type SidebarRow =
  | { kind: 'folder'; folder: Folder; depth: 0; openTaskCount: number }
  | { kind: 'project'; project: Project; depth: 0 | 1; openTaskCount: number };

export type TopEntry = { kind: 'folder'; folder: Folder } | { kind: 'project'; project: Project };

export const rowId = (row: SidebarRow | TopEntry): string => (row.kind === 'folder' ? row.folder.id : row.project.id);

const byOrd = <T extends { ord: number }>(a: T, b: T) => a.ord - b.ord;

/** Active folders and active projects without a folder, by `ord`; a folder goes first on equal `ord`. */
export function topEntries(folders: readonly Folder[], projects: readonly Project[]): TopEntry[] {
  const entries: (TopEntry & { ord: number })[] = [
    ...folders.filter((f) => f.status === 'active').map((folder) => ({ kind: 'folder' as const, folder, ord: folder.ord })),
    ...projects
      .filter((p) => p.folderId === null && p.effectiveStatus === 'active')
      .map((project) => ({ kind: 'project' as const, project, ord: project.ord })),
  ];
  entries.sort((a, b) => a.ord - b.ord || (a.kind === b.kind ? 0 : a.kind === 'folder' ? -1 : 1));
  return entries.map(({ ord: _ord, ...entry }) => entry as TopEntry);
}

export const topOrderIds = (folders: readonly Folder[], projects: readonly Project[]): string[] =>
  topEntries(folders, projects).map(rowId);

/** A folder's active projects by `ord`. */
export function folderProjects(folderId: string, projects: readonly Project[]): Project[] {
  return projects.filter((p) => p.folderId === folderId && p.effectiveStatus === 'active').sort(byOrd);
}

export function sidebarRows(
  folders: readonly Folder[],
  projects: readonly Project[],
  counts: ReadonlyMap<string, number>,
): SidebarRow[] {
  const rows: SidebarRow[] = [];
  const countOf = (id: string) => counts.get(id) ?? 0;
  for (const entry of topEntries(folders, projects)) {
    if (entry.kind === 'project') {
      rows.push({ kind: 'project', project: entry.project, depth: 0, openTaskCount: countOf(entry.project.id) });
      continue;
    }
    const children = folderProjects(entry.folder.id, projects);
    // A collapsed folder still counts what it hides.
    const total = children.reduce((sum, p) => sum + countOf(p.id), 0);
    rows.push({ kind: 'folder', folder: entry.folder, depth: 0, openTaskCount: total });
    if (entry.folder.collapsed) continue;
    for (const project of children) rows.push({ kind: 'project', project, depth: 1, openTaskCount: countOf(project.id) });
  }
  return rows;
}
