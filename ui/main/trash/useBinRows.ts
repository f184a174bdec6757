// The records in the bin, read again through the store whenever a record
// list changed.

import { useCallback, useEffect } from 'react';
import { loadBin, selectBinRows } from '../data/binSlice';
import { useAppDispatch, useAppSelector } from '../data/storeHooks';

export function useBinRows() {
  const dispatch = useAppDispatch();
  const tasks = useAppSelector((s) => s.task.all);
  const notes = useAppSelector((s) => s.note.items);
  const events = useAppSelector((s) => s.event.items);
  const rows = useAppSelector(selectBinRows);

  /** Reads the bin again; a refused read rejects, for the caller to show. */
  const readRows = useCallback(async () => {
    await dispatch(loadBin()).unwrap();
  }, [dispatch]);

  useEffect(() => {
    void dispatch(loadBin());
  }, [dispatch, tasks, notes, events]);

  return { rows, readRows };
}
