// The folder and project rows of the archive and the bin: each folder with
// its projects indented under it, then the projects put away on their own.

import { Folder as FolderIcon, List as ListIcon } from 'lucide-react';
import { folderTitle, projectTitle } from '../../data/containerNames';
import type { ContainerRef } from '../../data/sidebarActions';
import { shelfTime, type ShelfGroup } from './shelfGroups';

export interface ShelfButton {
  label: string;
  danger?: boolean;
  onClick: (ref: ContainerRef, name: string, group: ShelfGroup) => void;
}

interface ShelfRowProps {
  icon: 'folder' | 'list';
  name: string;
  note?: string;
  time: string | null;
  indented: boolean;
  buttons: { label: string; danger?: boolean; onClick: () => void }[];
  disabled: boolean;
}

function ShelfRow({ icon, name, note, time, indented, buttons, disabled }: ShelfRowProps) {
  const Icon = icon === 'folder' ? FolderIcon : ListIcon;
  return (
    <li className={indented ? 'shelf-row shelf-row-indented' : 'shelf-row'}>
      <Icon className="shelf-icon" size={16} aria-hidden="true" />
      <span className={name ? 'shelf-name' : 'shelf-name muted'}>
        {icon === 'folder' ? folderTitle(name) : projectTitle(name)}
      </span>
      {note && <span className="shelf-note">{note}</span>}
      <span className="shelf-time">{shelfTime(time)}</span>
      {buttons.map((b) => (
        <button key={b.label} type="button" className={b.danger ? 'shelf-button danger' : 'shelf-button'} disabled={disabled} onClick={b.onClick}>
          {b.label}
        </button>
      ))}
    </li>
  );
}

export function ShelfRows({ groups, buttons, disabled = false }: { groups: ShelfGroup[]; buttons: ShelfButton[]; disabled?: boolean }) {
  return (
    <ul className="shelf-list">
      {groups.map((group) => {
        const { folder } = group;
        const bound = (ref: ContainerRef, name: string) =>
          buttons.map((b) => ({ label: b.label, danger: b.danger, onClick: () => b.onClick(ref, name, group) }));
        return [
          folder && (
            <ShelfRow
              key={folder.id}
              icon="folder"
              name={folder.name}
              time={folder.statusChangedAt}
              indented={false}
              buttons={bound({ kind: 'folder', id: folder.id }, folder.name)}
              disabled={disabled}
            />
          ),
          ...group.projects.map(({ project, carried }) => (
            <ShelfRow
              key={project.id}
              icon="list"
              name={project.name}
              note={carried && folder ? `随「${folderTitle(folder.name)}」一起` : undefined}
              time={project.statusChangedAt}
              indented={folder !== null}
              buttons={bound({ kind: 'project', id: project.id }, project.name)}
              disabled={disabled}
            />
          )),
        ];
      })}
    </ul>
  );
}
