// The archive: folders and projects put away, each with a button that puts
// it back.

import { useState } from 'react';
import { usePageLoads } from '../data/listHooks';
import type { SliceName } from '../data/pageStore';
import type { ContainerRef } from '../data/sidebarActions';
import { useSidebarActions } from '../data/usePageTools';
import { showFailure } from '../data/notices';
import { leftFolderLine, shelfGroups } from '../parts/shelf/shelfGroups';
import { ShelfRows } from '../parts/shelf/ShelfRows';
import { useAppSelector } from '../data/storeHooks';
import '../parts/shelf/shelf.css';

const archiveSlices: readonly SliceName[] = ['folder', 'project'];

export function ArchivePage() {
  const actions = useSidebarActions();
  const folders = useAppSelector((s) => s.folder.items);
  const projects = useAppSelector((s) => s.project.items);
  const ready = useAppSelector((s) => s.folder.load === 'ready' && s.project.load === 'ready');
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
