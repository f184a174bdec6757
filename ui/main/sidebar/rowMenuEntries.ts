// The entries of a sidebar row's menu and of its move menu.

import type { Folder } from '../../shared/bindings';
import type { MenuEntry } from '../parts/widgets/PopupMenu';
import { folderTitle } from '../data/containerNames';
import type { SidebarRow } from '../data/sidebarRows';

export interface RowMenuHandlers {
  newProjectInFolder: () => void;
  rename: () => void;
  openMoveMenu: () => void;
  archive: () => void;
  trash: () => void;
}

export const rowName = (row: SidebarRow) => (row.kind === 'folder' ? row.folder.name : row.project.name);

export const rowMenuLabel = (row: SidebarRow) => `${rowName(row) || '未命名'} 的操作`;

export function rowMenuEntries(row: SidebarRow, on: RowMenuHandlers): MenuEntry[] {
  const entries: MenuEntry[] = [];
  if (row.kind === 'folder') entries.push({ kind: 'action', label: '在此新建项目', onSelect: on.newProjectInFolder });
  entries.push({ kind: 'action', label: '重命名', onSelect: on.rename });
  if (row.kind === 'project') entries.push({ kind: 'action', label: '移动到文件夹…', onSelect: on.openMoveMenu });
  entries.push(
    { kind: 'separator' },
    { kind: 'action', label: '归档', onSelect: on.archive },
    { kind: 'action', label: '删除', onSelect: on.trash, danger: true },
  );
  return entries;
}

export function moveMenuEntries(
  projectFolderId: string | null,
  activeFolders: readonly Folder[],
  moveTo: (folderId: string | null) => void,
): MenuEntry[] {
  const entries: MenuEntry[] = [
    { kind: 'group', label: '移动到' },
    projectFolderId === null
      ? { kind: 'current', label: '不在任何文件夹' }
      : { kind: 'action', label: '移出文件夹', onSelect: () => moveTo(null) },
    { kind: 'separator' },
  ];
  for (const folder of activeFolders) {
    const label = folderTitle(folder.name);
    entries.push(
      folder.id === projectFolderId ? { kind: 'current', label } : { kind: 'action', label, onSelect: () => moveTo(folder.id) },
    );
  }
  return entries;
}
