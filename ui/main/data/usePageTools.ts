// The store-bound helpers a view uses: its sidebar actions and its record writer.

import { useMemo } from 'react';
import { recordWriter } from './recordWriter';
import { sidebarActions } from './sidebarActions';
import { useAppStore } from './storeHooks';

export function useSidebarActions() {
  const store = useAppStore();
  return useMemo(() => sidebarActions(store), [store]);
}

export function useRecordWriter() {
  const store = useAppStore();
  return useMemo(() => recordWriter(store), [store]);
}
