// The archive: folders and projects put away, each with a button that puts
// it back.

import { useState } from 'react';
import { useSelector } from 'react-redux';
import { usePageLoads } from '../lists/listHooks';
import { type PageState, type SliceName } from '../pageStore';
import { folderTitle } from '../sidebar/containerNames';
import type { ContainerRef } from '../sidebar/sidebarActions';
import { useSidebarActions } from '../sidebar/usePageTools';
import { showFailure } from '../shell/notices';
import { shelfGroups } from './shelfGroups';
import { ShelfRows } from './ShelfRows';
import './shelf.css';

/** The page line after a project had to leave a folder that is still away. */
export const leftFolderLine = (folderName: string, place: '归档' | '回收站') =>
  `「${folderTitle(folderName)}」还在${place}里，这个项目已经放到顶层。`;

const archiveSlices: readonly SliceName[] = ['folder', 'project'];

export function ArchivePage() {
  const actions = useSidebarActions();
  const folders = useSelector((s: PageState) => s.folder.items);
  const projects = useSelector((s: PageState) => s.project.items);
  const ready = useSelector((s: PageState) => s.folder.load === 'ready' && s.project.load === 'ready');
  const [line, setLine] = useState('');
  const [busy, setBusy] = useState(false);

  usePageLoads(archiveSlices);

  const groups = shelfGroups(folders, projects, 'archived');

  const restore = async (ref: ContainerRef) => {
    setBusy(true);
    try {
      const result = await actions.restore(ref);
      if (ref.kind === 'project') setLine(result.movedOut ? leftFolderLine(result.leftFolderName, '归档') : '');
    } catch (error) {
      showFailure(error);
    } finally {
      setBusy(false);
    }
  };

  return (
    <section className="shelf-page">
      <header className="shelf-header">
        <h1>归档</h1>
      </header>
      {line && <p className="shelf-line">{line}</p>}
      {groups.length === 0 ? (
        ready && <p className="shelf-empty">归档是空的。</p>
      ) : (
        <ShelfRows groups={groups} disabled={busy} buttons={[{ label: '归位', onClick: (ref) => void restore(ref) }]} />
      )}
    </section>
  );
}
