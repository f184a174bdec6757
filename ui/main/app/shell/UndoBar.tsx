// Offers to take back the last binned record while the holder keeps it.

import { Undo2, X } from 'lucide-react';
import { useMemo, useSyncExternalStore } from 'react';
import { showFailure } from '../../data/notices';
import { deleteWithUndo, undoDeleteHolder, type RecordWrite } from '../../data/deleteWithUndo';
import { storeRecordBin } from '../../data/recordCommands';
import { useAppStore } from '../../data/storeHooks';

export function UndoBar({ write }: { write: RecordWrite }) {
  const held = useSyncExternalStore(undoDeleteHolder.subscribe, undoDeleteHolder.current);
  const store = useAppStore();
  const bin = useMemo(() => deleteWithUndo(write, storeRecordBin(store)), [write, store]);
  if (!held) return null;
  return (
    <div className="undo-bar" role="status">
      <span>已删除「{held.title || '未命名'}」</span>
      <button
        type="button"
        onClick={() => {
          undoDeleteHolder.clear();
          // A failed restore leaves the record in the bin, where the bin page still offers it.
          void bin.restore(held.ref).catch(showFailure);
        }}
      >
        <Undo2 size={14} aria-hidden="true" />
        撤销
      </button>
      <button type="button" aria-label="关掉这条提示" onClick={() => undoDeleteHolder.clear()}>
        <X size={14} aria-hidden="true" />
      </button>
    </div>
  );
}
