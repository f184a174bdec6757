// The store-bound helpers a view uses: its sidebar actions and its record writer.

import { useMemo } from 'react';
import { useStore } from 'react-redux';
import type { PageStore } from '../pageStore';
import { recordWriter } from '../recordWriter';
import { sidebarActions } from './sidebarActions';

export function useSidebarActions() {
  const store = useStore() as PageStore;
  return useMemo(() => sidebarActions(store), [store]);
}

export function useRecordWriter() {
  const store = useStore() as PageStore;
  return useMemo(() => recordWriter(store), [store]);
}
