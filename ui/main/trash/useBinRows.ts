// The records in the bin, read from the core again whenever a record list
// changed; only the newest read's answer is shown, however the answers arrive.

import { useCallback, useEffect, useRef, useState } from 'react';
import { useSelector } from 'react-redux';
import { commandClient, unwrapResult } from '../../shared/client';
import { type PageState } from '../pageStore';
import { splitItemsByKind } from '../records';
import { trashEntries, type BinRecordRow } from './trashEntries';

export function useBinRows() {
  const tasks = useSelector((s: PageState) => s.task.all);
  const notes = useSelector((s: PageState) => s.note.items);
  const events = useSelector((s: PageState) => s.event.items);
  /** Null until the first read has answered. */
  const [rows, setRows] = useState<BinRecordRow[] | null>(null);

  const reads = useRef(0);
  const readRows = useCallback(async () => {
    const read = ++reads.current;
    const split = splitItemsByKind(await unwrapResult(commandClient.listTrash()));
    if (read === reads.current) setRows(trashEntries(split.tasks, split.notes, split.events));
  }, []);

  useEffect(() => {
    readRows().catch(() => {});
  }, [readRows, tasks, notes, events]);

  return { rows, readRows };
}
