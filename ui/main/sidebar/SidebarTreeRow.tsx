// One folder or project row of the sidebar tree.

import type { KeyboardEvent, MouseEvent, PointerEvent } from 'react';
import { NavLink, useNavigate } from 'react-router';
import { toProject, writeDroppedRecord } from '../parts/carry/dropRecord';
import { useRecordDropTarget } from '../parts/carry/useRecordDropTarget';
import { showNotice } from '../data/notices';
import { InlineRenameField } from '../parts/widgets/InlineRenameField';
import type { MenuPoint } from '../parts/widgets/PopupMenu';
import { folderTitle, projectTitle } from '../data/containerNames';
import type { SidebarRow } from '../data/sidebarRows';
import { rowMenuLabel } from './rowMenuEntries';
import { useRecordWriter } from '../data/usePageTools';
import { sidebarRowAttribute } from './useSidebarDrag';
import { useAppStore } from '../data/storeHooks';

export const depthIndentPx = 20;

interface SidebarTreeRowProps {
  row: SidebarRow;
  /** The depth the row shows at (a carried project follows the drag). */
  depth: number;
  renaming: boolean;
  proposed: boolean;
  carried: { offsetY: number } | null;
  /** The carried row would be dropped here. */
  dropTarget: boolean;
  onRenameStart: () => void;
  onRenameCommit: (text: string) => void;
  onRenameCancel: () => void;
  onMenu: (point: MenuPoint) => void;
  onToggle: () => void;
  onPointerDown: (event: PointerEvent) => void;
  onKeyDown: (event: KeyboardEvent) => void;
}

const belowButton = (event: MouseEvent<HTMLElement>): MenuPoint => {
  const rect = event.currentTarget.getBoundingClientRect();
  return { x: rect.left, y: rect.bottom + 4 };
};

export function SidebarTreeRow(props: SidebarTreeRowProps) {
  const { row, depth, renaming, proposed, carried } = props;
  const writer = useRecordWriter();
  const store = useAppStore();
  const navigate = useNavigate();
  const isProject = row.kind === 'project';
  const id = isProject ? row.project.id : row.folder.id;
  const name = isProject ? row.project.name : row.folder.name;
  const shownName = isProject ? projectTitle(name) : folderTitle(name);
  const path = isProject ? `/project/${id}` : `/folder/${id}`;

  const drop = useRecordDropTarget((ref) => {
    if (!isProject) return;
    // A failed save is not reported, and no notice claims it moved.
    void writeDroppedRecord(store, writer, ref, toProject(id)).then((moved) => {
      if (moved.ok) showNotice(`已移到 ${projectTitle(name)}`, { label: '前往', onClick: () => navigate(path) });
    });
  });

  const classes = ['sidebar-row', `sidebar-row-${row.kind}`];
  if (proposed) classes.push('proposed');
  if (carried) classes.push('carried');
  if (props.dropTarget) classes.push('drag-target');
  if (isProject && drop.hovered) classes.push('drop-over');

  return (
    <li
      ref={isProject ? drop.ref : undefined}
      className={classes.join(' ')}
      {...{ [sidebarRowAttribute]: id }}
      style={{
        paddingLeft: depth * depthIndentPx,
        transform: carried ? `translateY(${carried.offsetY}px)` : undefined,
      }}
      tabIndex={0}
      aria-roledescription="sortable"
      onPointerDown={props.onPointerDown}
      onKeyDown={props.onKeyDown}
      onContextMenu={(event) => {
        event.preventDefault();
        props.onMenu({ x: event.clientX, y: event.clientY });
      }}
    >
      {row.kind === 'folder' && (
        <button
          type="button"
          className="sidebar-disclosure"
          aria-label={`${row.folder.collapsed ? '展开 ' : '收起 '}${name}`}
          aria-expanded={!row.folder.collapsed}
          onClick={props.onToggle}
        >
          {row.folder.collapsed ? '▸' : '▾'}
        </button>
      )}
      {renaming ? (
        <InlineRenameField
          initial={name}
          label={`重命名 ${name || (isProject ? '新项目' : '新文件夹')}`}
          onCommit={props.onRenameCommit}
          onCancel={props.onRenameCancel}
        />
      ) : (
        <NavLink
          to={path}
          end
          className={({ isActive }) => ['sidebar-row-name', name ? '' : 'muted', isActive ? 'active' : ''].join(' ').trim()}
          onDoubleClick={(event) => {
            event.preventDefault();
            props.onRenameStart();
          }}
          draggable={false}
        >
          {shownName}
        </NavLink>
      )}
      {row.openTaskCount > 0 && <span className="sidebar-count">{row.openTaskCount}</span>}
      <button
        type="button"
        className="sidebar-row-menu"
        aria-label={rowMenuLabel(row)}
        onClick={(event) => props.onMenu(belowButton(event))}
      >
        ⋯
      </button>
    </li>
  );
}
