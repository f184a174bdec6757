// The bin: folders, projects and records binned on their own, each to be
// restored or removed for good, and a button that empties it all.

import { useSelector } from 'react-redux';
import { shelfGroups } from '../archive/shelfGroups';
import { ShelfRows } from '../archive/ShelfRows';
import { usePageLoads } from '../lists/listHooks';
import { type PageState, type SliceName } from '../pageStore';
import { ConfirmDialog } from '../widgets/ConfirmDialog';
import { BinRecordList } from './BinRecordList';
import { useBinActions } from './useBinActions';
import { useBinRows } from './useBinRows';
import '../archive/shelf.css';

const trashSlices: readonly SliceName[] = ['folder', 'project', 'task', 'note', 'event'];

export function TrashPage() {
  const folders = useSelector((s: PageState) => s.folder.items);
  const projects = useSelector((s: PageState) => s.project.items);
  const shelvesReady = useSelector((s: PageState) => s.folder.load === 'ready' && s.project.load === 'ready');

  usePageLoads(trashSlices);
  const { rows, readRows } = useBinRows();

  const groups = shelfGroups(folders, projects, 'trashed');
  const recordRows = rows ?? [];
  const bin = useBinActions(groups, recordRows, readRows);
  const { busy, question } = bin;
  const empty = groups.length === 0 && recordRows.length === 0;

  return (
    <section className="shelf-page">
      <header className="shelf-header">
        <h1>回收站</h1>
        {!empty && (
          <button type="button" disabled={busy} onClick={bin.askEmpty}>
            清空回收站
          </button>
        )}
      </header>
      {bin.line && <p className="shelf-line">{bin.line}</p>}
      {empty && shelvesReady && rows !== null && <p className="shelf-empty">回收站是空的。</p>}
      {groups.length > 0 && (
        <ShelfRows
          groups={groups}
          disabled={busy}
          buttons={[
            { label: '还原', onClick: (ref) => bin.restoreShelved(ref) },
            { label: '彻底删除', danger: true, onClick: bin.askPurgeShelved },
          ]}
        />
      )}
      {recordRows.length > 0 && (
        <BinRecordList rows={recordRows} busy={busy} onRestore={bin.restoreRecord} onPurge={bin.askPurgeRecord} />
      )}
      {question && (
        <ConfirmDialog
          title={question.title}
          body={question.body}
          confirmLabel={question.confirmLabel}
          onCancel={() => bin.answer(false)}
          onConfirm={() => bin.answer(true)}
        />
      )}
    </section>
  );
}
