// Where a list meets the agent bridge: the wrapper around each row and the
// hook that lets an AI view stand in for a page's own filter and view. Until
// the bridge marks rows or sets views, the row is wrapped plainly and no AI
// view is ever active.

import type { ReactNode } from 'react';
import type { Person, Tag } from '../../shared/bindings';
import type { ListFilter, ListView } from './listView';

export function TouchedRow({ children }: { id: string; children: ReactNode }) {
  return <>{children}</>;
}

export interface AiViewInputs {
  filter: ListFilter;
  setFilter: (filter: ListFilter) => void;
  view: ListView;
  setView: (view: ListView) => void;
  emptyFilter: ListFilter;
  defaultView: ListView;
  people: readonly Person[];
  tags: readonly Tag[];
}

export function useApplyAiView(_inputs: AiViewInputs): { active: boolean; clear: () => void } {
  return { active: false, clear: () => {} };
}
