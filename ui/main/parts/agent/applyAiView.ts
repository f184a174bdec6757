// The AI view of a list page: while the capture conversation has set one for
// the page's path, the page's own filter and view are put aside and the
// intent's take their place; clearing puts them back.

import { useCallback, useEffect, useRef } from 'react';
import { useLocation } from 'react-router';
import type { FilterIntent } from '../../../shared/filterIntent';
import { aiViewCleared, aiViewFor } from '../../data/agentTrace';
import { useAppDispatch, useAppSelector } from '../../data/storeHooks';

/** The parts of a list filter an AI view sets. */
export interface AiListFilter {
  kinds: ('task' | 'note' | 'event')[];
  peopleIds: string[];
  tagIds: string[];
  starred?: true;
}

/** The parts of a list view an AI view sets. */
export interface AiListView {
  sort: 'added' | 'time';
  group: 'none' | 'project' | 'kind' | 'person' | 'tag';
}

export interface AiViewInput<F extends AiListFilter, V extends AiListView> {
  filter: F;
  view: V;
  setFilter: (filter: F) => void;
  setView: (view: V) => void;
  emptyFilter: F;
  defaultView: V;
  people: readonly { id: string; name: string }[];
  tags: readonly { id: string; name: string }[];
}

const matching = (list: readonly { id: string; name: string }[], part: string | undefined) =>
  part ? list.filter((entry) => entry.name.includes(part)).map((entry) => entry.id) : [];

/** The filter an intent asks for, over the empty filter. */
export function aiFilterOf<F extends AiListFilter>(
  intent: FilterIntent,
  emptyFilter: F,
  people: readonly { id: string; name: string }[],
  tags: readonly { id: string; name: string }[],
): F {
  const filter: F = {
    ...emptyFilter,
    kinds: intent.kinds ? [...intent.kinds] : [],
    peopleIds: matching(people, intent.person),
    tagIds: matching(tags, intent.tag),
  };
  if (intent.starred) filter.starred = true;
  else delete filter.starred;
  return filter;
}

export function aiViewOf<V extends AiListView>(intent: FilterIntent, defaultView: V): V {
  return { ...defaultView, sort: intent.sort ?? defaultView.sort, group: intent.group ?? defaultView.group };
}

export function useAiView<F extends AiListFilter, V extends AiListView>(input: AiViewInput<F, V>): { active: boolean; clear: () => void } {
  const { pathname } = useLocation();
  const dispatch = useAppDispatch();
  const aiView = useAppSelector((s) => aiViewFor(s, pathname));
  const kept = useRef<{ filter: F; view: V } | null>(null);
  const latest = useRef(input);
  latest.current = input;
  const intent = aiView?.intent;
  // By content, so a page that passes fresh lists on every render does not
  // apply the view over and over.
  const names = (list: readonly { id: string; name: string }[]) => list.map((e) => `${e.id}\u0000${e.name}`).join('\u0001');
  const peopleKey = names(input.people);
  const tagsKey = names(input.tags);

  useEffect(() => {
    if (!intent) return;
    const now = latest.current;
    kept.current ??= { filter: now.filter, view: now.view };
    now.setFilter(aiFilterOf(intent, now.emptyFilter, now.people, now.tags));
    now.setView(aiViewOf(intent, now.defaultView));
  }, [intent, peopleKey, tagsKey]);

  const clear = useCallback(() => {
    const saved = kept.current;
    kept.current = null;
    if (saved) {
      latest.current.setFilter(saved.filter);
      latest.current.setView(saved.view);
    }
    dispatch(aiViewCleared());
  }, [dispatch]);

  return { active: aiView !== null, clear };
}
