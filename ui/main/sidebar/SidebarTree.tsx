// The folders and projects of the sidebar, with renaming, menus, binning
// and dragging to reorder and nest.

import { useEffect, useMemo, useState, type MouseEvent } from 'react';
import { nowStamp } from '../data/dates';
import { showFailure } from '../data/notices';
import { loadEvents, loadFolders, loadProjects, loadTasks } from '../data/pageStore';
import { ConfirmDialog } from '../parts/widgets/ConfirmDialog';
import { PopupMenu, type MenuEntry, type MenuPoint } from '../parts/widgets/PopupMenu';
import { applyDropPlan } from './applyDropPlan';
import { folderTrashTexts } from '../data/containerNames';
import { moveMenuEntries, rowMenuEntries, rowMenuLabel } from './rowMenuEntries';
import type { ContainerRef } from '../data/sidebarActions';
import { openCountsByProject } from './sidebarCounts';
import { carriedDepth, shownRows } from './sidebarDropPlan';
import { rowId, sidebarRows, type SidebarRow } from '../data/sidebarRows';
import { SidebarTreeRow } from './SidebarTreeRow';
import { useSidebarActions } from '../data/usePageTools';
import { useSidebarDrag } from './useSidebarDrag';
import { useAppDispatch, useAppSelector, useAppStore } from '../data/storeHooks';

interface Renaming {
  ref: ContainerRef;
  isNew: boolean;
}

interface RowMenu {
  row: SidebarRow;
  point: MenuPoint;
  moving: boolean;
}

const refOfRow = (row: SidebarRow): ContainerRef => ({ kind: row.kind, id: rowId(row) });

const noCounts: ReadonlyMap<string, number> = new Map();

/** `countsShown`: the rows show their counts; until then, none. */
export function SidebarTree({ countsShown }: { countsShown: boolean }) {
  const dispatch = useAppDispatch();
  const store = useAppStore();
  const actions = useSidebarActions();
  const folders = useAppSelector((s) => s.folder.items);
  const projects = useAppSelector((s) => s.project.items);
  const tasks = useAppSelector((s) => s.task.all);
  const events = useAppSelector((s) => s.event.items);
  const proposal = useAppSelector((s) => s.agentTrace.proposal);

  const [renaming, setRenaming] = useState<Renaming | null>(null);
  const [rowMenu, setRowMenu] = useState<RowMenu | null>(null);
  const [newMenu, setNewMenu] = useState<MenuPoint | null>(null);
  const [confirmFolder, setConfirmFolder] = useState<{ ref: ContainerRef; name: string } | null>(null);

  useEffect(() => {
    void dispatch(loadFolders());
    void dispatch(loadProjects());
    void dispatch(loadTasks());
    void dispatch(loadEvents());
  }, [dispatch]);

  const counts = countsShown ? openCountsByProject(tasks, events, nowStamp()) : noCounts;
  const rows = sidebarRows(folders, projects, counts);
  const proposedIds = useMemo(() => new Set(proposal?.created.map((c) => c.id) ?? []), [proposal]);
  const { drag, listRef, onPointerDown, onKeyDown } = useSidebarDrag(rows, projects, (plan) => void applyDropPlan(plan, store).catch(showFailure));
  const visible = drag ? shownRows(rows, drag.carriedId) : rows;

  const startNew = (created: Promise<string>, kind: ContainerRef['kind']) =>
    void created.then((id) => setRenaming({ ref: { kind, id }, isNew: true }), showFailure);

  const commitRename = (text: string) => {
    const current = renaming;
    setRenaming(null);
    if (!current) return;
    if (text === '') {
      // An empty name discards a row made just now and keeps an old one's name.
      if (current.isNew) void actions.discardNew(current.ref).catch(showFailure);
      return;
    }
    void actions.rename(current.ref, text).catch(showFailure);
  };

  const cancelRename = () => {
    const current = renaming;
    setRenaming(null);
    if (current?.isNew) void actions.discardNew(current.ref).catch(showFailure);
  };

  const trash = (row: SidebarRow) => {
    if (row.kind === 'project') void actions.trash(refOfRow(row)).catch(showFailure);
    else setConfirmFolder({ ref: refOfRow(row), name: row.folder.name });
  };

  const menuEntries = (menu: RowMenu): MenuEntry[] => {
    const { row } = menu;
    if (menu.moving && row.kind === 'project') {
      return moveMenuEntries(
        row.project.folderId,
        folders.filter((f) => f.status === 'active'),
        (folderId) => void actions.moveToFolder(row.project.id, folderId).catch(showFailure),
      );
    }
    return rowMenuEntries(row, {
      newProjectInFolder: () => {
        // A collapsed folder would hide the new project and its rename field: open it first.
        const opened = row.kind === 'folder' && row.folder.collapsed ? actions.setCollapsed(row.folder.id, false) : Promise.resolve();
        startNew(opened.then(() => actions.createProject(rowId(row))), 'project');
      },
      rename: () => setRenaming({ ref: refOfRow(row), isNew: false }),
      openMoveMenu: () => setRowMenu({ ...menu, moving: true }),
      archive: () => void actions.archive(refOfRow(row)).catch(showFailure),
      trash: () => trash(row),
    });
  };

  const openNewMenu = (event: MouseEvent<HTMLButtonElement>) => {
    const rect = event.currentTarget.getBoundingClientRect();
    setNewMenu({ x: rect.left - 120, y: rect.bottom + 4 });
  };

  const confirmTexts = confirmFolder
    ? folderTrashTexts(confirmFolder.name, projects.filter((p) => p.folderId === confirmFolder.ref.id).length)
    : null;

  return (
    <section className="sidebar-tree">
      <div className="sidebar-tree-heading">
        <h2>Projects</h2>
        <button type="button" aria-label="新建项目或文件夹" onClick={openNewMenu}>
          +
        </button>
      </div>
      {rows.length === 0 ? (
        <p className="sidebar-tree-empty">还没有项目。点上面的 + 建一个。</p>
      ) : (
        <ul className="sidebar-tree-rows" ref={(node) => void (listRef.current = node)}>
          {visible.map((row) => {
            const id = rowId(row);
            const isCarried = drag?.carriedId === id;
            return (
              <SidebarTreeRow
                key={id}
                row={row}
                depth={isCarried ? carriedDepth(row, drag.depthStep) : row.depth}
                renaming={renaming?.ref.id === id}
                proposed={proposedIds.has(id)}
                carried={isCarried ? { offsetY: drag.offsetY } : null}
                dropTarget={drag !== null && !isCarried && drag.overId === id}
                onRenameStart={() => setRenaming({ ref: refOfRow(row), isNew: false })}
                onRenameCommit={commitRename}
                onRenameCancel={cancelRename}
                onMenu={(point) => setRowMenu({ row, point, moving: false })}
                onToggle={() => row.kind === 'folder' && void actions.setCollapsed(id, !row.folder.collapsed).catch(showFailure)}
                onPointerDown={(event) => onPointerDown(event, id)}
                onKeyDown={(event) => onKeyDown(event, id)}
              />
            );
          })}
        </ul>
      )}
      {newMenu && (
        <PopupMenu
          label="新建"
          point={newMenu}
          onClose={() => setNewMenu(null)}
          entries={[
            { kind: 'action', label: '新建项目', onSelect: () => startNew(actions.createProject(null), 'project') },
            { kind: 'action', label: '新建文件夹', onSelect: () => startNew(actions.createFolder(), 'folder') },
          ]}
        />
      )}
      {rowMenu && (
        <PopupMenu
          label={rowMenu.moving ? '移动到文件夹' : rowMenuLabel(rowMenu.row)}
          point={rowMenu.point}
          onClose={() => setRowMenu(null)}
          entries={menuEntries(rowMenu)}
          key={rowMenu.moving ? 'move' : 'row'}
        />
      )}
      {confirmFolder && confirmTexts && (
        <ConfirmDialog
          {...confirmTexts}
          onCancel={() => setConfirmFolder(null)}
          onConfirm={() => {
            setConfirmFolder(null);
            void actions.trash(confirmFolder.ref).catch(showFailure);
          }}
        />
      )}
    </section>
  );
}

