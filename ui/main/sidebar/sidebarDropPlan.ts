// Where a row dropped in the sidebar ends up: the new top-level order, each
// folder's projects in order, and the folder a carried project moved to.

import type { Project } from '../../shared/bindings';
import { rowId, type SidebarRow } from '../data/sidebarRows';

export interface SidebarDropPlan {
  topOrder: string[];
  childrenByFolder: Map<string, string[]>;
  movedProject: { id: string; folderId: string | null } | null;
}

export interface SidebarDrop {
  /** The rows as built, children of open folders included. */
  rows: readonly SidebarRow[];
  carriedId: string;
  overId: string;
  /** The drag's horizontal distance in 20 px steps. */
  depthStep: number;
  /** Every project, for the children no row shows. */
  projects: readonly Project[];
}

const clampDepth = (n: number): 0 | 1 => (n <= 0 ? 0 : 1);

/** The rows shown while `carriedId` is carried: a carried folder hides its projects. */
export function shownRows(rows: readonly SidebarRow[], carriedId: string | null): SidebarRow[] {
  const carried = rows.find((r) => rowId(r) === carriedId);
  if (!carried || carried.kind !== 'folder') return [...rows];
  return rows.filter((r) => r.kind !== 'project' || r.project.folderId !== carried.folder.id || r.depth === 0);
}

/** The depth a carried project shows at while the drag is `depthStep` steps sideways. */
export function carriedDepth(row: SidebarRow, depthStep: number): 0 | 1 {
  return row.kind === 'project' ? clampDepth(row.depth + depthStep) : 0;
}

export function sidebarDropPlan({ rows, carriedId, overId, depthStep, projects }: SidebarDrop): SidebarDropPlan | null {
  const shown = shownRows(rows, carriedId);
  const from = shown.findIndex((r) => rowId(r) === carriedId);
  const to = shown.findIndex((r) => rowId(r) === overId);
  if (from < 0 || to < 0) return null;
  const moved = [...shown];
  const [carried] = moved.splice(from, 1);
  if (!carried) return null;
  moved.splice(to, 0, carried);

  let newFolderId: string | null = null;
  if (carried.kind === 'project') {
    const above = moved[to - 1];
    const allowed = !above ? 0 : above.kind === 'folder' ? 1 : above.depth;
    const depth = Math.min(clampDepth(carried.depth + depthStep), allowed);
    if (depth === 1) {
      for (let i = to - 1; i >= 0; i--) {
        const row = moved[i];
        if (row?.kind === 'folder') {
          newFolderId = row.folder.id;
          break;
        }
      }
    }
  }

  const folderOf = (row: Extract<SidebarRow, { kind: 'project' }>) =>
    row.project.id === carriedId ? newFolderId : row.depth === 1 ? row.project.folderId : null;

  const topOrder: string[] = [];
  const childrenByFolder = new Map<string, string[]>();
  for (const row of moved) {
    if (row.kind === 'folder') {
      topOrder.push(row.folder.id);
      // Projects no row shows (a collapsed or carried folder's) keep their order.
      const hidden = row.folder.collapsed || row.folder.id === carriedId;
      childrenByFolder.set(
        row.folder.id,
        hidden
          ? projects
              .filter((p) => p.folderId === row.folder.id && p.effectiveStatus === 'active' && p.id !== carriedId)
              .sort((a, b) => a.ord - b.ord)
              .map((p) => p.id)
          : [],
      );
      continue;
    }
    const folderId = folderOf(row);
    if (folderId === null) topOrder.push(row.project.id);
  }
  for (const row of moved) {
    if (row.kind !== 'project') continue;
    const folderId = folderOf(row);
    if (folderId === null) continue;
    const list = childrenByFolder.get(folderId);
    if (list && !list.includes(row.project.id)) list.push(row.project.id);
  }

  const oldFolderId = carried.kind === 'project' ? carried.project.folderId : null;
  const movedProject =
    carried.kind === 'project' && oldFolderId !== newFolderId ? { id: carried.project.id, folderId: newFolderId } : null;
  return { topOrder, childrenByFolder, movedProject };
}
