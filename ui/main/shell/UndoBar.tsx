// Offers to take back the last binned record while the holder keeps it.

import { useMemo, useSyncExternalStore } from 'react';
import { deleteWithUndo, undoDeleteHolder, type RecordWrite } from '../deleteWithUndo';

export function UndoBar({ write }: { write: RecordWrite }) {
  const held = useSyncExternalStore(undoDeleteHolder.subscribe, undoDeleteHolder.current);
  const bin = useMemo(() => deleteWithUndo(write), [write]);
  if (!held) return null;
  return (
    <div className="undo-bar" role="status">
      <span>已删除「{held.title || '未命名'}」</span>
      <button
        type="button"
        onClick={() => {
          undoDeleteHolder.clear();
          // A failed restore leaves the record in the bin; the bin page still offers it.
          void bin.restore(held.ref).catch(() => {});
        }}
      >
        <span aria-hidden="true">↶ </span>撤销
      </button>
      <button type="button" aria-label="关掉这条提示" onClick={() => undoDeleteHolder.clear()}>
        ×
      </button>
    </div>
  );
}
