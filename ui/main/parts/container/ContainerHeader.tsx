// The title and menu above a project's or folder's pages.

import { useState, type MouseEvent } from 'react';
import { useNavigate } from 'react-router';
import { folderTitle, folderTrashTexts, projectTitle } from '../../data/containerNames';
import { showFailure } from '../../data/notices';
import type { ContainerRef } from '../../data/sidebarActions';
import { useSidebarActions } from '../../data/usePageTools';
import { ConfirmDialog } from '../widgets/ConfirmDialog';
import { InlineRenameField } from '../widgets/InlineRenameField';
import { PopupMenu, type MenuPoint } from '../widgets/PopupMenu';
import { useAppSelector } from '../../data/storeHooks';

interface ContainerHeaderProps {
  container: ContainerRef;
  name: string;
}

export function ContainerHeader({ container, name }: ContainerHeaderProps) {
  const actions = useSidebarActions();
  const navigate = useNavigate();
  const projects = useAppSelector((s) => s.project.items);
  const [renaming, setRenaming] = useState(false);
  const [menu, setMenu] = useState<MenuPoint | null>(null);
  const [confirming, setConfirming] = useState(false);
  const title = container.kind === 'folder' ? folderTitle(name) : projectTitle(name);
  const toToday = () => void navigate('/today');

  const openMenu = (event: MouseEvent<HTMLButtonElement>) => {
    const rect = event.currentTarget.getBoundingClientRect();
    setMenu({ x: rect.right - 180, y: rect.bottom + 4 });
  };

  const trash = () => {
    if (container.kind === 'folder') setConfirming(true);
    else void actions.trash(container).then(toToday, showFailure);
  };

  const activeInFolder = projects.filter((p) => p.folderId === container.id && p.status === 'active').length;

  return (
    <header className="container-header">
      {renaming ? (
        <InlineRenameField
          className="container-title-rename"
          initial={name}
          label={`重命名 ${title}`}
          onCommit={(text) => {
            setRenaming(false);
            // An empty name changes nothing.
            if (text !== '') void actions.rename(container, text).catch(showFailure);
          }}
          onCancel={() => setRenaming(false)}
        />
      ) : (
        <h1 className={name ? 'container-title' : 'container-title muted'} onDoubleClick={() => setRenaming(true)}>
          {title}
        </h1>
      )}
      <button type="button" className="container-menu-button" aria-label={`${title} 的操作`} onClick={openMenu}>
        ⋯
      </button>
      {menu && (
        <PopupMenu
          label={`${title} 的操作`}
          point={menu}
          onClose={() => setMenu(null)}
          entries={[
            { kind: 'action', label: '重命名', onSelect: () => setRenaming(true) },
            { kind: 'separator' },
            { kind: 'action', label: '归档', onSelect: () => void actions.archive(container).then(toToday, showFailure) },
            { kind: 'action', label: '删除', onSelect: trash, danger: true },
          ]}
        />
      )}
      {confirming && (
        <ConfirmDialog
          {...folderTrashTexts(name, activeInFolder)}
          onCancel={() => setConfirming(false)}
          onConfirm={() => {
            setConfirming(false);
            void actions.trash(container).then(toToday, showFailure);
          }}
        />
      )}
    </header>
  );
}
