// What the bin's buttons do: restore a folder, project or record, remove one
// for good, or empty the bin, the last two after a question. One runs at a
// time; a failure keeps the rows as last read and says so.

import { useMemo, useState } from 'react';
import { useStore } from 'react-redux';
import { leftFolderLine } from '../archive/ArchivePage';
import type { ShelfGroup } from '../archive/shelfGroups';
import { deleteWithUndo } from '../deleteWithUndo';
import { type PageStore } from '../pageStore';
import { storeRecordBin } from '../recordCommands';
import { showFailure } from '../shell/notices';
import type { ContainerRef } from '../sidebar/sidebarActions';
import { useRecordWriter, useSidebarActions } from '../sidebar/usePageTools';
import { emptyBinTexts, purgeQuestionTexts } from './binTexts';
import type { BinRecordRow } from './trashEntries';

export interface BinQuestion {
  title: string;
  body: string;
  confirmLabel: string;
  run: () => Promise<void>;
}

export function useBinActions(groups: ShelfGroup[], recordRows: BinRecordRow[], readRows: () => Promise<void>) {
  const store = useStore() as PageStore;
  const actions = useSidebarActions();
  const writer = useRecordWriter();
  const bin = useMemo(() => deleteWithUndo(writer.common, storeRecordBin(store)), [writer, store]);
  const [line, setLine] = useState('');
  const [question, setQuestion] = useState<BinQuestion | null>(null);
  const [busy, setBusy] = useState(false);

  /** Runs one restore or purge; a failure keeps the rows as last read and says so. */
  const attempt = async (work: () => Promise<void>) => {
    setBusy(true);
    try {
      await work();
    } catch (error) {
      showFailure(error);
    } finally {
      setBusy(false);
    }
  };

  const restoreShelved = (ref: ContainerRef) =>
    void attempt(async () => {
      const result = await actions.restore(ref);
      if (ref.kind === 'project') setLine(result.movedOut ? leftFolderLine(result.leftFolderName, '回收站') : '');
    });

  const askPurgeShelved = (ref: ContainerRef, name: string, group: ShelfGroup) => {
    const listed = ref.kind === 'folder' && group.folder?.id === ref.id ? group.projects.length : 0;
    setQuestion({ ...purgeQuestionTexts(name, listed), confirmLabel: '彻底删除', run: () => actions.purge(ref) });
  };

  const restoreRecord = (row: BinRecordRow) =>
    void attempt(async () => {
      await bin.restore(row.ref);
      await readRows();
    });

  const askPurgeRecord = (row: BinRecordRow) =>
    setQuestion({
      ...purgeQuestionTexts(row.title, 0),
      confirmLabel: '彻底删除',
      run: async () => {
        await bin.purge(row.ref);
        await readRows();
      },
    });

  const askEmpty = () =>
    setQuestion({
      ...emptyBinTexts(groups.length, recordRows.length),
      confirmLabel: '清空',
      run: async () => {
        // One purge after another: records first, then each group's own
        // projects, then its folder (which takes what is left in it).
        for (const row of recordRows) await bin.purge(row.ref);
        await readRows();
        for (const group of groups) {
          for (const { project, carried } of group.projects) {
            if (!carried) await actions.purge({ kind: 'project', id: project.id });
          }
          if (group.folder) await actions.purge({ kind: 'folder', id: group.folder.id });
        }
      },
    });

  const answer = (confirmed: boolean) => {
    const run = question?.run;
    setQuestion(null);
    if (confirmed && run) void attempt(run);
  };

  return { line, question, busy, restoreShelved, askPurgeShelved, restoreRecord, askPurgeRecord, askEmpty, answer };
}
